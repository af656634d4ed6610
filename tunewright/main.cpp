#include "batch/ucBatch.h"
#include "batch/ucFormatEditor.h"
#include "core/Prompt.h"
#include "core/TagErrorPresenter.h"
#include "editor/ucTagEditor.h"
#include "player/ucPlayer.h"
#include "player/ucPlaylistEditor.h"
#include "shell/SingleInstance.h"
#include "shell/frmFrame.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h" // frmFrame.h hands out the information page
#include "widgets/AltChordFilter.h"
#include "widgets/QtPrompt.h"
#include "widgets/StandardIconStyle.h"
#include "widgets/WindowPrompt.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cordwell/API.h>
#include <glidepane/Modal.h>

namespace {

// The main window's controls in their order. The playlist editor comes first: it registers the shared
// current audio file that the later pages take over.
QList<QWidget*> programPages()
{
    auto* playlistEditor = new ucPlaylistEditor;
    playlistEditor->setObjectName(QStringLiteral("ucPlaylistEditor"));
    return QList<QWidget*>{playlistEditor, new ucPlayer} + frmFrame::programPages();
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // The pages ask for the same standard icons many times while the main window is built.
    QApplication::setStyle(new StandardIconStyle);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tunewright"));
    // The player is this copy's own, as the single-instance lock is: another copy of the user's never
    // drives or quits it.
    cordwell::nameProcessPlayer(SingleInstance::lockName(QCoreApplication::applicationDirPath()));
    // Numbers in files and results never follow the user's locale (QApplication set it from the
    // environment; strtod and printf, as pugixml uses them, read LC_NUMERIC). Dates and times shown
    // or logged ask QLocale::system() themselves.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    // Questions from the code below the screens reach the user through Qt's windows.
    static QtPrompt screenPrompt;
    setScreenPrompt(&screenPrompt);
    TagErrorPresenter::install();
    // No text field of any window types the letter of an Alt chord that nothing took.
    app.installEventFilter(new AltChordFilter(&app));
    // The scrolling control's own dialogs go through the program's prompt like every other.
    GlidepaneLib::Modal::setRunner([](QDialog& dialog) { return windowPrompt().runDialog(dialog); });
    // The window's pages between its hidden ones and the information page, in their order. The format
    // editor comes before the pages that share its list of tag formats, so its list is the one
    // registered as "TagFormats". These three start when the window connects them, in this order, so
    // what they announce while starting reaches the start screen.
    frmFrame::addProgramPage([] { return new ucFormatEditor(nullptr, PageStart::OnStart); });
    // The hidden batch page: its control is named "Batch", so the main window never registers it.
    frmFrame::addProgramPage([] {
        auto* batch = new ucBatch(nullptr, PageStart::OnStart);
        batch->setObjectName(QStringLiteral("Batch"));
        return batch;
    });
    frmFrame::addProgramPage([] { return new ucTagEditor(nullptr, PageStart::OnStart); });
    return modMain::Main(programPages);
}
