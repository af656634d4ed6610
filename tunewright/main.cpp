#include "batch/ucBatch.h"
#include "core/Prompt.h"
#include "core/TagErrorPresenter.h"
#include "shell/frmFrame.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"
#include "widgets/QtPrompt.h"
#include "widgets/WindowPrompt.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <glidepane/Modal.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tunewright"));
    // Numbers in files and results never follow the user's locale (QApplication set it from the
    // environment; strtod and printf, as pugixml uses them, read LC_NUMERIC). Dates and times shown
    // or logged ask QLocale::system() themselves.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    // Questions from the code below the screens reach the user through Qt's windows.
    static QtPrompt screenPrompt;
    setScreenPrompt(&screenPrompt);
    TagErrorPresenter::install();
    // The scrolling control's own dialogs go through the program's prompt like every other.
    GlidepaneLib::Modal::setRunner([](QDialog& dialog) { return windowPrompt().runDialog(dialog); });
    // The hidden batch page comes after the format editor, whose list of tag formats it shares. Its
    // control is named "Batch", so the main window never registers it as a module.
    frmFrame::addProgramPage([] {
        auto* batch = new ucBatch;
        batch->setObjectName(QStringLiteral("Batch"));
        return batch;
    });
    return modMain::Main();
}
