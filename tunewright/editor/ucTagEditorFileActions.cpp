// The tag editor page's actions on the file of the selected row, and the list export.
#include "editor/ucTagEditor.h"

#include "browse/ExportHTML.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "core/AppError.h"
#include "core/AudioFile.h"
#include "core/ErrorBranches.h"
#include "core/FileFailure.h"
#include "core/HelperFunctions.h"
#include "core/Prompt.h"
#include "core/RunFile.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "formats/BatchTag2File.h"
#include "formats/TagFormats.h"
#include "media/modFileFunction.h"
#include "widgets/CompactPath.h"
#include "widgets/modShell.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QTreeWidgetItem>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <filesystem>
#include <system_error>

namespace {

// The file goes only when the program itself may write it: the owner's write bit decides, even for root. Only a
// regular file goes; the flag stays, so a read-only file stays as well.
void removeFile(const QString& path)
{
    // The caller names the file.
    const RunFile file(path, RunFile::Rule(RunFile::Access::Name, RunFile::OwnFlag::Keep));
    if (!file.mayChange())
        raiseError(ErrorNumbers::FileAccess, QStringLiteral("DeleteFile"), file.refusal());
    std::error_code error;
    // With the error_code overload, remove returns false without setting an error when nothing
    // stands at the path. A zero code here therefore means the file was already gone, and that is
    // raised as number 53 with a text of its own; a real failure keeps the system's number and
    // message.
    if (!std::filesystem::remove(std::filesystem::path(modTag::EncodedPath(path)), error))
        raiseError(error ? error.value() : 53, QStringLiteral("DeleteFile"),
                   error ? QString::fromLocal8Bit(error.message()) : QStringLiteral("The file does not exist."));
}

} // namespace

// A double click on a row and the play entry both end here. The selected path goes into the shared
// m_audioFile, and Notify then announces it; the row of the file named there before gets its icon
// reset on the way.
void ucTagEditor::PlaySelectedFile()
{
    reportBranch(QStringLiteral("ucTagEditor::mnuPlay_Click"), m_error, [this] {
        if (!m_audioFile)
            raiseObjectNotSet(QStringLiteral("ucTagEditor::mnuPlay_Click"));
        // Taken before setName replaces it, because the row that needs its icon reset is found by
        // the old name.
        const QString previous = m_audioFile->Name();
        const QString path = selectedFile();
        if (path.isEmpty())
            return;
        // An archive stops here, before m_audioFile is touched, so the earlier file stays set and
        // its row keeps its icon.
        if (HelperFunctions::IsZIPFile(path)) {
            ShowStatus(QStringLiteral("This is a ZIP-Archive"), 1, 0);
            return;
        }
        ShowStatus(QStringLiteral("Please wait..."), 1, 0);
        // The earlier file may have left the list since; then there is no row to reset and the new
        // one still plays.
        if (QTreeWidgetItem* before = m_mp3List->ListItem(previous))
            ResetItemIcon(before);
        m_audioFile->setName(path);
        m_audioFile->Notify();
    });
}

// Every reason to refuse is looked for before the question is asked: no row, no format, no tag, an
// unusable name, a file that may not be renamed. The row is updated only after the file itself has
// its new name.
void ucTagEditor::RenameFileFromTag()
{
    QTreeWidgetItem* row = selectedRow();
    if (!row) {
        messageBox(QStringLiteral("No file selected"), PromptTypes::Icon::Exclamation, PromptTypes::Buttons::Ok,
                   QString(), this);
        return;
    }
    if (!formatChosen())
        return;
    const QString path = ListView::key(row);
    try {
        fennick::FileHandler handler;
        handler.setFileName(modTag::EncodedPath(path));
        if (!handler.HasTag()) {
            messageBox(QStringLiteral("Unable to rename\r\nThe MP3-File has no tag."), PromptTypes::Icon::Exclamation,
                       PromptTypes::Buttons::Ok, QString(), this);
            return;
        }
        handler.ReadTag();
        if (!m_tagFormats)
            raiseObjectNotSet(QStringLiteral("ucTagEditor::RenameFileFromTag"));
        BatchTag2File renamer;
        // The combo box counts from 0 and the format collection from 1, so the first entry, index
        // 0, fetches Item(1).
        renamer.Initialize(handler.ID3v1xTag(), m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1));
        // A failure to build the name does not throw: it comes back as an empty text with the
        // reason in LastError. The name has no extension yet; the renamer adds that of the old
        // file.
        const QString name = renamer.FileName();
        if (name.isEmpty()) {
            const cError failure = FileFailure::named(path, renamer.LastError());
            basUtilities::LogError(failure);
            ShowStatus(QStringLiteral("Unable to rename: ") + failure.Stream(), 1, 2);
            return;
        }
        // LastError is read when the lambda runs, not here, so the same code reports a failed
        // check and a failed rename with the reason of each.
        const auto refused = [&] {
            const cError failure = FileFailure::named(path, renamer.LastError());
            basUtilities::LogError(failure);
            failure.Show();
        };
        // A file the rename would refuse (read-only, say) is refused before the user is asked, as an inline
        // rename refuses it.
        if (!renamer.CanRename(path)) {
            refused();
            return;
        }
        const QString question = QStringLiteral("Do you really want to rename the MP3-File?\r\nOld Name: ") +
                                 modFileFunction::GetBaseNamePart(path) + QStringLiteral("\r\nNew Name: ") + name;
        if (messageBox(question, PromptTypes::Icon::Question, PromptTypes::Buttons::OkCancel, QString(), this) !=
            PromptTypes::Answer::Ok) {
            ShowStatus(QStringLiteral("File not renamed."), 1, 2);
            return;
        }
        QString newPath;
        // The renamer builds the target again from its tag and format; the name shown in the
        // question is not handed over. newPath is filled only on success, so it is used in this
        // branch alone.
        if (renamer.RenameFile(path, newPath)) {
            ShowStatus(QStringLiteral("File successfully renamed."), 1, 1);
            updateRow(row, newPath, /*keepIcon=*/true);
        } else {
            refused();
        }
    } catch (...) {
        // FileName, CanRename and RenameFile catch their own failures, so what arrives here comes
        // from the other steps, such as reading the tag. It is dealt with here and does not reach
        // the menu entry's reportBranch.
        cError failure;
        failure.CopyError(std::current_exception());
        failure = FileFailure::named(path, failure);
        basUtilities::LogError(failure);
        messageBox(QString::number(failure.Number) + QStringLiteral(" - ") + failure.Source + QStringLiteral(" - ") +
                       failure.Description,
                   PromptTypes::Icon::Critical, PromptTypes::Buttons::Ok, QString(), this);
    }
}

// False means the deletion failed and m_error holds the reason. True covers more than a deleted
// file: it is also the answer when there was no file to delete or the user declined.
bool ucTagEditor::DeleteFile(QTreeWidgetItem* item, bool confirm)
{
    const QString path = item ? m_mp3List->getFileName(item) : QString();
    if (path.isEmpty()) {
        ShowStatus(QStringLiteral("No file selected."), 1, 2);
        return true;
    }
    try {
        if (confirm) {
            const QString question = QStringLiteral("Do you really want to delete the file");
            // The path is shortened to one and a half times the width of the question, so a long
            // one does not stretch the box: a question 200 pixels wide leaves 300 for the path.
            const QFontMetrics metrics = fontMetrics();
            const QString shown =
                modFileFunction::CompactPath(path, metrics.horizontalAdvance(question) * 3 / 2, metrics);
            if (messageBox(question + QStringLiteral("\r\n") + shown, PromptTypes::Icon::Question,
                           PromptTypes::Buttons::OkCancel, QString(), this) != PromptTypes::Answer::Ok) {
                ShowStatus(QStringLiteral("File not deleted."), 1, 2);
                return true;
            }
        }
        // The file goes before its row. If removeFile throws, removeItem is skipped and the list
        // still shows the file that is still there.
        removeFile(path);
        m_mp3List->removeItem(item);
        ShowStatus(QStringLiteral("File deleted (") + path + QStringLiteral(")."), 1, 1);
        showListCounter();
        // The record is shared with the page's other actions, so it is reset on success; otherwise
        // an earlier failure could be read as the result of this deletion.
        m_error.Clear();
        m_error.Mode = 0;
        m_error.Source = QStringLiteral("File deleted.");
        return true;
    } catch (...) {
        // Asked, the standard error message shows it; unasked, the caller reports the record.
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::DeleteFile"), std::current_exception(), m_error);
        m_error = FileFailure::named(path, m_error);
        basUtilities::LogError(m_error);
        if (confirm)
            m_error.Show();
        return false;
    }
}

// Prefers the listed folder when all rows with a path lie below it, else the one folder they
// share, else empty. With "/music" listed, rows in "/music/a" and "/music/b" give "/music"; with
// no listed folder the same rows give an empty text. A list without rows gives m_listedFolder as
// it is.
QString ucTagEditor::folderOfList() const
{
    // The closing slash keeps "/music" from matching "/music2/x.mp3". The root already ends in
    // one, and a second would match no path.
    const QString listedBelow =
        m_listedFolder.endsWith(QLatin1Char('/')) ? m_listedFolder : m_listedFolder + QLatin1Char('/');
    bool allListed = !m_listedFolder.isEmpty();
    bool oneFolder = true;
    QString shared;
    for (int index = 1; index <= m_ui.lvwData->count(); ++index) {
        const QString path = ListView::key(m_ui.lvwData->item(index));
        if (path.isEmpty())
            continue;
        allListed = allListed && path.startsWith(listedBelow);
        const QString folder = QFileInfo(path).absolutePath();
        // shared holds the folder of the row before. A mismatch sticks, so folders in the order A,
        // B, A are not taken for one at the end.
        oneFolder = oneFolder && (shared.isEmpty() || shared == folder);
        shared = folder;
    }
    if (allListed)
        return m_listedFolder;
    return oneFolder ? shared : QString();
}

// Failures are caught, logged and shown in the status line here, so none reaches the callers'
// reportBranch. The local record leaves m_error as it was.
void ucTagEditor::ExportListAsHTML()
{
    try {
        // The folder in view, else where the last export went; never the program's working folder.
        const QString listed = folderOfList();
        const QString start = !listed.isEmpty()           ? listed
                              : !m_exportFolder.isEmpty() ? m_exportFolder
                                                          : QDir::homePath();
        const QString fileName = prompt().chooseSaveFile(
            this, QString(), start, QStringLiteral("HTML-Files (*.htm *.html)"), QStringLiteral("htm"));
        if (fileName.isEmpty()) {
            ShowStatus(QStringLiteral("Items not exported."), 1, 2);
            return;
        }
        ExportHTML page;
        // Only a folder that fits the rows is given to the page. The start folder of the dialog
        // may be a mere fallback that has nothing to do with them.
        if (!listed.isEmpty())
            page.setPath(listed);
        page.Create(m_ui.lvwData);
        ShowStatus(QStringLiteral("Exporting to HTML-List..."), 1, 0);
        page.WriteFile(fileName);
        // Remembered only once the file is written, so a cancelled or failed export keeps the
        // folder of the last good one.
        m_exportFolder = QFileInfo(fileName).absolutePath();
        ShowStatus(QStringLiteral("HTML-List saved (") + fileName + QStringLiteral(")."), 1, 1);
    } catch (...) {
        cError failure;
        ErrorBranches::recordFailure(QStringLiteral("ucTagEditor::ExportListAsHTML"), std::current_exception(),
                                     failure);
        basUtilities::LogError(failure);
        ShowStatus(QStringLiteral("Items not exported."), 1, 2);
    }
}

void ucTagEditor::ShowSelectedFileProperties()
{
    const QString path = selectedFile();
    if (!path.isEmpty())
        modShell::ShowFileProperties(path, this);
}

// The mode is passed on unchanged: the open entry of the menu sends 0, the explore entry 2.
void ucTagEditor::ExploreSelectedFolder(int mode)
{
    const QString path = selectedFile();
    if (!path.isEmpty())
        modShell::ExploreFolder(modFileFunction::GetPathPart(path), mode);
}

// The panel is emptied first and then gets one tag for each selected row, in list order. Nothing
// is caught here: if reading a file throws, the tags added so far stay in the panel and the error
// goes to the caller.
void ucTagEditor::ShowSelectedTags()
{
    m_ui.tagPanel->Clear();
    for (QTreeWidgetItem* row : selectedRowsInOrder()) {
        const QString path = ListView::key(row);
        fennick::FileHandler handler;
        handler.setFileName(modTag::EncodedPath(path));
        handler.ReadTag();
        m_ui.tagPanel->AddMP3Tag(handler.ID3v1xTag(), path);
    }
}
