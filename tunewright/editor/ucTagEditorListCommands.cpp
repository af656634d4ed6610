// The tag editor page's file list commands: mouse, keys, inline rename, context menu, track numbering.
#include "browse/ListView.h"
#include "browse/ListViewItem.h"
#include "browse/MP3List.h"
#include "browse/mSubClass.h"
#include "browse/modListView.h"
#include "core/ErrorBranches.h"
#include "core/FileFailure.h"
#include "core/Prompt.h"
#include "core/ReadOnlyAttribute.h"
#include "core/ScopeExit.h"
#include "core/TrackNumbering.h"
#include "editor/frmTrackNumber.h"
#include "editor/ucTagEditor.h"

#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "media/modFileFunction.h"
#include "widgets/WindowPrompt.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTreeWidgetItem>
#include <algorithm>
#include <fennick/Tag.h>
#include <functional>

namespace {

// What the user does on a list with the pointer: buttons, a drag out of it or onto it, and a context-menu request.
// Keys are the list's own only where it has the focus, which a disabled list never has; its Del and F2 ask the
// gate where they are handled, and the page's own keys (Alt keys, F5) stay the page's.
bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// An entry of the menu or of one of its submenus.
bool belongsTo(const QAction* entry, const QMenu& menu)
{
    for (const QObject* owner = entry; owner; owner = owner->parent())
        if (owner == &menu)
            return true;
    return false;
}

} // namespace

void ucTagEditor::connectListCommands()
{
    connect(m_ui.lvwData, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (listTakesInput())
            PlaySelectedFile();
    });
    // Every entry ends in the standard error message of its own handler. An entry of the list's menu acts on
    // the list, so it asks the list's gate first.
    const auto wire = [this](QAction* entry, const char* source, std::function<void()> command) {
        const bool listEntry = belongsTo(entry, *m_ui.mnuFileMenu);
        connect(entry, &QAction::triggered, this, [this, source, command, listEntry] {
            if (!listEntry || listTakesInput())
                reportBranch(QString::fromLatin1(source), m_error, command);
        });
    };
    wire(m_ui.mnuPlay, "ucTagEditor::mnuPlay_Click", [this] { PlaySelectedFile(); });
    // These act on the list's selected row only, also when several rows are selected.
    wire(m_ui.mnuRenameFileFromTag, "ucTagEditor::mnuRenameFileFromTag_Click", [this] { RenameFileFromTag(); });
    wire(m_ui.mnuDelete, "ucTagEditor::mnuDelete_Click", [this] { DeleteFile(selectedRow(), true); });
    wire(m_ui.mnuExportHTML, "ucTagEditor::mnuExportHTML_Click", [this] { ExportListAsHTML(); });
    wire(m_ui.mnuHTML, "ucTagEditor::mnuHTML_Click", [this] { ExportListAsHTML(); });
    wire(m_ui.mnuFileProperties, "ucTagEditor::mnuFileProperties_Click", [this] { ShowSelectedFileProperties(); });
    wire(m_ui.mnuFolderOpen, "ucTagEditor::mnuFolderOpen_Click", [this] { ExploreSelectedFolder(0); });
    wire(m_ui.mnuFolderExplore, "ucTagEditor::mnuFolderExplore_Click", [this] { ExploreSelectedFolder(2); });
    wire(m_ui.mnuRenameFileManually, "ucTagEditor::mnuRenameFileManually_Click", [this] { StartItemEdit(); });
    wire(m_ui.mnuRemoveSelected, "ucTagEditor::mnuRemoveSelected_Click", [this] { RemoveListItems(true); });
    wire(m_ui.mnuRemoveAll, "ucTagEditor::mnuRemoveAll_Click", [this] { RemoveListItems(false); });
    wire(m_ui.mnuTrackNumberingAutomatically, "ucTagEditor::mnuTrackNumberingAutomatically_Click",
         [this] { SetTrackNumbers(1); });
    connect(m_ui.mnuTrackNumberingFile, &QAction::triggered, this, &ucTagEditor::mnuTrackNumberingFile_Click);
    connect(m_ui.mnuTrackNumberingManually, &QAction::triggered, this, &ucTagEditor::mnuTrackNumberingManually_Click);
    connect(m_ui.txtItemEdit, &QLineEdit::textChanged, this, &ucTagEditor::txtItemEdit_Change);
}

bool ucTagEditor::listTakesInput() const
{
    return m_ui.lvwData && m_ui.lvwData->isEnabled() && !editOpen();
}

bool ucTagEditor::listCommandFilter(QObject* watched, QEvent* event)
{
    if (!m_ui.lvwData || !m_ui.txtItemEdit)
        return false;
    const QEvent::Type type = event->type();
    if ((watched == m_ui.lvwData || watched == m_ui.lvwData->viewport()) && !listTakesInput() && isUserInput(type)) {
        // Taken here, so it travels on to no parent either; a drag is refused. The focus a press moves has
        // moved already, so a click still ends an inline rename as a click elsewhere does.
        if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)
            event->ignore();
        else
            event->accept();
        return true;
    }
    if (watched == m_ui.lvwData->viewport() && type == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::RightButton)
            return false;
        // The page settles the selection itself: the list's own handling would change it.
        lvwData_MouseDown(mouse->button(), mouse->position().toPoint());
        return true;
    }
    if (watched == m_ui.lvwData && type == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_F2) {
            lvwData_KeyUp(key);
            return true;
        }
        return false;
    }
    if (watched == m_ui.txtItemEdit && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            EndItemEdit(key != Qt::Key_Escape);
            return true;
        }
    }
    return false;
}

// ---- mouse and keys

void ucTagEditor::lvwData_MouseDown(Qt::MouseButton button, const QPoint& position)
{
    if (button != Qt::RightButton || !listTakesInput())
        return;
    reportBranch(QStringLiteral("ucTagEditor::lvwData_MouseDown"), m_error, [&] {
        ListView& list = *m_ui.lvwData;
        if (modListView::GetSelectedCount(list) == 1) {
            if (QTreeWidgetItem* hit = list.itemAt(position)) {
                lvwData_ItemClick(hit);
                modListView::DeselectAllItems(list);
                list.setSelectedItem(hit);
            }
        }
        UpdateTrackNumberingMenu();
        openFileMenu(list.viewport()->mapToGlobal(position));
    });
}

void ucTagEditor::openFileMenu(const QPoint& globalPosition)
{
    if (!listTakesInput())
        return;
    popupAndTrigger(*m_ui.mnuFileMenu, globalPosition);
}

void ucTagEditor::lvwData_KeyUp(int key)
{
    if (!listTakesInput())
        return;
    reportBranch(QStringLiteral("ucTagEditor::lvwData_KeyUp"), m_error, [&] {
        if (key == Qt::Key_Delete) {
            if (multipleSelected())
                DeleteFiles();
            else
                DeleteFile(selectedRow(), true);
        } else if (key == Qt::Key_F2 && !multipleSelected())
            StartItemEdit();
    });
}

// ---- inline rename

void ucTagEditor::StartItemEdit()
{
    ListView& list = *m_ui.lvwData;
    if (!listTakesInput() || modListView::GetSelectedCount(list) != 1)
        return;
    QTreeWidgetItem* row = selectedRow();
    const int index = row ? list.indexOf(row) : 0;
    QRect cell;
    if (index < 1 || !modListView::GetSubItemRect(list, index - 1, 1, 2, cell))
        return;
    list.setEnabled(false);
    const QPoint topLeft = list.viewport()->mapTo(this, cell.topLeft());
    m_ui.txtItemEdit->setFont(list.font());
    m_ui.txtItemEdit->setGeometry(topLeft.x() + 4, topLeft.y(), cell.width(), cell.height());
    m_itemEditRow = index;
    m_itemEditColumn = 1;
    m_itemEditPath = ListView::key(row);
    const QString text = row->text(m_itemEditColumn);
    m_ui.txtItemEdit->setProperty("Tag", text);
    m_ui.txtItemEdit->setText(text);
    row->setText(m_itemEditColumn, QString());
    m_ui.txtItemEdit->raise();
    m_ui.txtItemEdit->show();
    m_ui.txtItemEdit->setSelection(0, static_cast<int>(text.size()));
    m_ui.txtItemEdit->setFocus();
    mSubClass::SetSubclassOwner(this);
    mSubClass::Subclass(m_ui.txtItemEdit);
}

void ucTagEditor::txtItemEdit_Change()
{
    if (m_itemEditRow == 0)
        return;
    // The box grows with its text but stays over the cell it renames: a longer name scrolls inside it
    // instead of covering the next column.
    int width = fontMetrics().horizontalAdvance(m_ui.txtItemEdit->text()) + 12;
    const QRect cell = m_ui.lvwData->cellRect(m_itemEditRow - 1, m_itemEditColumn, 0);
    if (cell.isValid()) {
        const int cellRight = m_ui.lvwData->viewport()->mapTo(this, cell.topRight()).x();
        width = std::min(width, cellRight + 1 - m_ui.txtItemEdit->x());
    }
    m_ui.txtItemEdit->resize(std::max(width, 0), m_ui.txtItemEdit->height());
}

void ucTagEditor::EndItemEdit(bool commit)
{
    // Focus loss may still come after Enter or Esc has ended the edit.
    if (m_itemEditRow == 0)
        return;
    // Found by its file: a key that refreshed the list meanwhile must not rename whatever row moved up.
    QTreeWidgetItem* row = m_ui.lvwData->findKey(m_itemEditPath);
    const QString saved = m_ui.txtItemEdit->property("Tag").toString();
    const QString typed = m_ui.txtItemEdit->text();
    QString cellText = saved;
    bool failed = false;
    try {
        if (commit && row) {
            const QString oldPath = m_itemEditPath;
            QString refusal;
            // The typed text alone is checked, and only when changed: an empty one would leave a hidden ".mp3",
            // but the name the file already has is never refused.
            if (typed != saved && !modFileFunction::IsValidFileName(typed)) {
                refusal = QStringLiteral("The file name '") + typed + QStringLiteral("' is not valid.");
            } else if (typed != saved && ReadOnlyAttribute::isSet(oldPath)) {
                refusal = QStringLiteral("The file '") + oldPath + QStringLiteral("' is read-only.");
            } else {
                const QString newPath =
                    modFileFunction::GetPathPart(oldPath) + typed + modFileFunction::GetExtensionPart(oldPath);
                if (!modFileFunction::renameFromTo(oldPath, newPath, refusal)) {
                    m_mp3List->updateItem(row, newPath, QString(), QString());
                    lvwData_ItemClick(row);
                    ShowStatus(QStringLiteral("File sucessfully renamed."), 1, 1);
                    cellText = typed;
                }
            }
            if (!refusal.isEmpty()) {
                cError refused;
                refused.Source = QStringLiteral("ucTagEditor::EndItemEdit");
                refused.Description = refusal;
                basUtilities::LogError(FileFailure::named(m_itemEditPath, refused));
                ShowStatus(refusal, 1, 4);
            }
        }
    } catch (...) {
        m_error.CopyError(std::current_exception());
        m_error = FileFailure::named(m_itemEditPath, m_error);
        basUtilities::LogError(m_error);
        failed = true;
        cellText = saved;
    }
    // The watch goes first: hiding the focused box would otherwise end the edit a second time.
    mSubClass::UnSubclass(m_ui.txtItemEdit);
    m_itemEditRow = 0;
    m_itemEditPath.clear();
    m_ui.txtItemEdit->hide();
    m_ui.txtItemEdit->clear();
    m_ui.lvwData->setEnabled(true);
    m_ui.lvwData->setFocus();
    if (row)
        row->setText(m_itemEditColumn, cellText);
    if (failed)
        ShowStatus(m_error.Stream(), 1, 4);
    // After the focus change that may have ended the rename, not inside it.
    QMetaObject::invokeMethod(this, &ucTagEditor::listHeldAfterEdit, Qt::QueuedConnection);
}

// ---- track numbering

void ucTagEditor::UpdateTrackNumberingMenu()
{
    const int count = modListView::GetSelectedCount(*m_ui.lvwData);
    const bool any = count > 0;
    m_ui.mnuTrackNumbering->menuAction()->setEnabled(any);
    for (QAction* entry :
         {m_ui.mnuTrackNumberingAutomatically, m_ui.mnuTrackNumberingFile, m_ui.mnuTrackNumberingManually})
        entry->setEnabled(any);
    m_ui.mnuTrackNumberingAutomatically->setText(QStringLiteral("Automatically (1 - ") + QString::number(count) +
                                                 QLatin1Char(')'));

    fennick::Tag parsed;
    if (m_tagFormats && m_mp3List && m_ui.cmbFormat->currentIndex() >= 0) {
        const std::shared_ptr<TagFormat> format = m_tagFormats->Item(m_ui.cmbFormat->currentIndex() + 1);
        // Only the track counts here; whether the rest of the name parsed does not.
        ParseTag(m_mp3List->SelectedItemFileName(), *format, parsed);
    }
    int32_t start = 0;
    int32_t end = 0;
    if (!TrackNumbering::FileTrackRange(count, parsed.Track(), start, end)) {
        m_ui.mnuTrackNumberingFile->setText(QStringLiteral("Automatically from File Track (-)"));
        m_ui.mnuTrackNumberingFile->setData(QString());
        m_ui.mnuTrackNumberingFile->setEnabled(false);
        return;
    }
    m_ui.mnuTrackNumberingFile->setText(QStringLiteral("Automatically from File Track (") + QString::number(start) +
                                        QStringLiteral(" - ") + QString::number(end) + QLatin1Char(')'));
    m_ui.mnuTrackNumberingFile->setData(TrackNumbering::JoinRange(start, end));
}

void ucTagEditor::mnuTrackNumberingFile_Click()
{
    if (!listTakesInput())
        return;
    reportBranch(QStringLiteral("ucTagEditor::mnuTrackNumberingFile_Click"), m_error, [this] {
        int32_t start = 0;
        int32_t end = 0;
        TrackNumbering::SplitRange(m_ui.mnuTrackNumberingFile->data().toString(), start, end);
        // The number of selected files bounds the run, not the end of the range.
        SetTrackNumbers(start);
    });
}

void ucTagEditor::SetTrackNumbers(int32_t start)
{
    ListView& list = *m_ui.lvwData;
    const int count = modListView::GetSelectedCount(list);
    if (count == 0 || !m_mp3List)
        return;
    QStringList files;
    for (QTreeWidgetItem* row : selectedRowsInOrder())
        files << ListView::key(row);
    list.beginQuietChanges(); // the run lets no events through: the list hears of its rows at its end
    const ScopeExit quietEnd([&list] { list.endQuietChanges(); });
    // The Track column shows the new numbers at once, not after the next refresh.
    const TrackNumbering::Outcome outcome = TrackNumbering::Apply(
        TrackNumbering::Plan(files, start), [this](const QString& file, fennick::ReadOnlyFile* opened) {
            updateRow(m_mp3List->ListItem(file), file, opened, QStringLiteral("ucTagEditor::SetTrackNumbers"));
        });
    for (const TrackNumbering::Outcome::Failure& failure : outcome.failures)
        basUtilities::LogError(failure.why);
    ShowStatus(TrackNumbering::ResultText(count, outcome), 1, outcome.failed() == 0 ? 1 : 2);
    // Read again, so the panel shows the new number; the current row may be one the selection left.
    if (QTreeWidgetItem* row = selectedRow())
        lvwData_ItemClick(row);
}

void ucTagEditor::mnuTrackNumberingManually_Click()
{
    if (!listTakesInput())
        return;
    reportBranch(QStringLiteral("ucTagEditor::mnuTrackNumberingManually_Click"), m_error, [this] {
        bool okPressed = false;
        {
            frmTrackNumber form(this);
            windowPrompt().runDialog(form);
            okPressed = form.OkPressed();
        }
        messageBox(okPressed ? QStringLiteral("Ok pressed") : QStringLiteral("Cancel pressed"), PromptTypes::Icon::None,
                   PromptTypes::Buttons::Ok, QString(), this);
        ShowStatus(QStringLiteral("Not yet implemented"), 1, 4);
    });
}
