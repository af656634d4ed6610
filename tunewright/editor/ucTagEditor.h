#pragma once

#include "browse/IFolderExplorer.h"
#include "browse/IItemEditOwner.h"
#include "core/ICancelActivity.h"
#include "core/IObserver.h"
#include "core/IServicePublisher.h"
#include "core/cError.h"
#include "editor/TagEditorControls.h"
#include "shell/FrameDefaults.h"
#include "shell/IPageLifecycle.h"
#include "widgets/AltShortcutKeys.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace fennick {
class ReadOnlyFile;
class ReadWriteFile;
class Tag;
} // namespace fennick
class AudioFile;
class FolderContent;
class FolderExplorer;
class Formstate;
class ListView;
class ListedFile;
class MP3List;
class QMimeData;
class QTreeWidgetItem;
class TagFormat;
class TagFormats;
class ucID3v1xTag;

// The tag editor page "ID3v1x Tag Editor": lists MP3 files of the chosen folder or dropped from the
// shell, reads, edits, saves, parses and removes their ID3v1 tags. A module page of the main window.
class ucTagEditor : public QWidget,
                    public FrameDefaults,
                    public ICancelActivity,
                    public IFolderExplorer,
                    public IObserver,
                    public IServicePublisher,
                    public IPageLifecycle,
                    public IItemEditOwner {
    Q_OBJECT
    Q_INTERFACES(IFrame ICancelActivity IFolderExplorer IPageLifecycle IItemEditOwner)
public:
    // The enabled states of the never-shown command buttons, kept as state only.
    struct HiddenButtons {
        bool ok = false, cancel = false, parse = false, edit = false, remove = false;
    };

    explicit ucTagEditor(QWidget* parent = nullptr, PageStart start = PageStart::Now);
    ~ucTagEditor() override;

    // IFrame
    QIcon AppImage() const override;
    QString AppImageKey() const override { return Key(); }
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("ID3v1x Tag Editor"); }
    QString Key() const override { return QStringLiteral("ucTagEditor"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    bool IsInfoFrame() const override { return false; }
    QString Version() const override { return QStringLiteral("V2.0.0"); }
    bool HasToolbar() const override { return false; }
    void setBaseNode(QTreeWidgetItem*) override {}
    QTreeWidgetItem* BaseNode() const override { return nullptr; }
    void setTreeView(KeyedTree*) override {}
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;
    void Initialize() override { InitializeEditor(); }

    // ICancelActivity: the folder lister.
    void Cancel() override;
    bool Busy() const override;

    // IFolderExplorer
    void Create(FolderExplorer* myExplorer) override;

    // IObserver: a tag-format list or the current audio file changed.
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override;

    // IServicePublisher: 1 "Edit MP3-Tag", 2 "Play File", 3 "Stop File", 4 "Pause File".
    void CallService(const std::shared_ptr<IService>& theService) override;

    // IPageLifecycle: the start-up of a page made to start later.
    void Start() override;
    // IPageLifecycle: saves the settings and detaches from the shared subjects, when initialised.
    void Terminate() override;

    // Page operations shared by the page's later commands.
    // Target 1 raises ShowMessage, 2 ShowCounter; any other target nothing.
    void ShowStatus(const QString& text, int target, int severity = 0);
    // "count (h:mm:ss)" as ShowCounter.
    void ShowFileCounter(int32_t count, int32_t seconds);
    void ShowMultiSelectWarning(bool visible);
    void FillFormatList();
    // 0 none, 1 upper, 2 lower, 3 proper case, by the chosen conversion.
    int ConversionMode() const;
    void RemoveListItems(bool selectedOnly);
    void RefreshList();
    void InitializeEditor();
    void LoadSettings();
    void SaveSettings();
    QString SettingsFileName() const;

    // Files or text dropped from the shell onto the list.
    void handleDrop(const QMimeData& data);

    // The single-file workflow.
    void lvwData_ItemClick(QTreeWidgetItem* item);
    void cmdEdit_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdOverwrite_Click();
    void cmdParse_Click();
    // Fills tag from the file name by the format; the outcome stands in the page's error record.
    bool ParseTag(const QString& fileName, const TagFormat& format, fennick::Tag& tag);
    // Removes the tag of the row's file; true when it ran to its end, the outcome in the error record. A run
    // over several files hands in the file as it opened it, else the file is opened here.
    bool removeTag(QTreeWidgetItem* item, fennick::ReadWriteFile* opened = nullptr);

    // Commands the toolbar and menus start; later commands hook in here.
    void tbrMain_ButtonClick(const QString& key);
    // Parsed takes the existing fields the overwrite options keep, then the case conversion.
    void MergeTag(const fennick::Tag& existing, fennick::Tag& parsed, int conversion) const;
    // Asks, then removes the tag of the selected row.
    void RemoveSelectedTag();
    // The MPEG data of a file into the MPEG box, searching from a 1-based position.
    void ShowMPEGInfo(const QString& fileName, int32_t startPosition);
    // A row's icon back to its plain one by its tag.
    void ResetItemIcon(QTreeWidgetItem* item);

    // The file list's own commands: mouse, keys, inline rename, context menu, track numbering.
    // Right button: settles the selection, sets the track-numbering entries, opens the context menu.
    void lvwData_MouseDown(Qt::MouseButton button, const QPoint& position);
    // Del and F2.
    void lvwData_KeyUp(int key);
    // F2 or "File manually [F2]": the selected row's file name in place, when exactly one row is selected.
    void StartItemEdit();
    // IItemEditOwner: Enter and focus loss commit, Esc cancels.
    void EndItemEdit(bool commit) override;
    bool itemEditRunning() const noexcept { return m_itemEditRow != 0; }
    // A tag edit (Ok is on exactly while one is open) or an inline rename: the list stays with its files.
    bool editOpen() const noexcept { return m_hidden.ok || itemEditRunning(); }
    // The one gate for what the user does on the list: shut while an edit or an inline rename is open, or the
    // list is off for a run. The list's filters and menu entries ask it, as a filter sees a disabled list's events.
    bool listTakesInput() const;
    bool IsEditPanelVisible() const noexcept { return m_editPanelVisible; }
    void ShowEditPanel(bool visible);
    // Captions, ranges and states of the "Track Numbering" entries for the current selection.
    void UpdateTrackNumberingMenu();
    // Numbers the selected files in list order from start.
    void SetTrackNumbers(int32_t start);
    void mnuTrackNumberingManually_Click();

    // File actions on the selected row.
    // Makes the row's file the current audio file, which the player plays.
    void PlaySelectedFile();
    // Renames the row's file to the name its tag gives by the chosen format, after asking.
    void RenameFileFromTag();
    // Deletes the row's file (asking first with confirm); false only after an error, which confirm
    // shows and otherwise leaves in the error record.
    bool DeleteFile(QTreeWidgetItem* item, bool confirm);
    // Writes the list as an HTML page to a file the user chooses.
    void ExportListAsHTML();
    void ShowSelectedFileProperties();
    // The row's folder in the file manager: mode 0 a window on it, 2 with the folder tree.
    void ExploreSelectedFolder(int mode);
    // The fields the selected rows' tags share, in the panel.
    void ShowSelectedTags();

    // Multi-file runs over the selected rows, each confirmed in and reported by a batch view.
    void GenerateTags();
    void RemoveTags();
    void DeleteFiles();
    void RenameFiles();

    const cError& LastError() const noexcept { return m_error; }
    HiddenButtons hiddenButtons() const noexcept { return m_hidden; }
    bool initialized() const noexcept { return m_initialized; }
    bool pageShown() const noexcept { return m_pageShown; }
    // The batch window size in twips.
    int32_t batchWidth() const noexcept { return m_batchWidth; }
    int32_t batchHeight() const noexcept { return m_batchHeight; }
    std::shared_ptr<TagFormats> tagFormats() const { return m_tagFormats; }
    std::shared_ptr<AudioFile> audioFile() const { return m_audioFile; }
    MP3List* mp3List() const { return m_mp3List.get(); }
    FolderContent* folderContent() const { return m_folderContent; }
    ListView* list() const { return m_ui.lvwData; }
    ucID3v1xTag* tagPanel() const { return m_ui.tagPanel; }

signals:
    void ShowMessage(const QString& Message, int Severity);
    void ShowCounter(const QString& Counter);
    void BeginProgress();
    void TrackProgress(int Position, int EndPosition);
    void EndProgress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void connectControls();
    // Leaves the shared subjects the page follows; a failure is logged.
    void detachSubjects() noexcept;
    void UserControl_Initialize();
    void UserControl_Show();
    // F5, or the Alt key of a toolbar button: the event filter passes no other key.
    void UserControl_KeyUp(int key);
    void installKeyFilter(QWidget* root);
    void makeFolderContent();
    void folderNodeClick();
    // Refills the row from its file at path: texts, key and, unless keepIcon, icon. The panel, the caption and
    // the MPEG information follow a renamed file.
    void updateRow(QTreeWidgetItem* row, const QString& path, bool keepIcon = false);
    // The same from the file as a run read it through the descriptor it holds.
    void updateRow(QTreeWidgetItem* row, const ListedFile& listed);
    // The file's MPEG information, searched from behind its ID3v2 tag; true when it has one, which the probe's
    // text describes.
    bool showMPEGInfoOf(const QString& file, QString& probe);
    // A written or renamed file whose MPEG information is shown gets it shown anew, as the file now is.
    void followMPEGInfo(const QString& oldPath, const ListedFile* listed, const QString& path);
    // The MPEG information box emptied; it then stands for no file.
    void clearMPEGInfo();
    // Nothing to show or act on: the panel and the MPEG information empty, the commands on a file off.
    void showNoFile();
    // The row's file as one open reads it whole: caption, panel, MPEG information, status and the commands on
    // it. A file that is gone or an archive shows none, with a status; any other failed read shows none and
    // throws, the file named.
    void showFileOf(QTreeWidgetItem* row);
    // No row selected: the page shows no file (caption, panel, MPEG information empty, no several-files strip)
    // and offers no command on one.
    void showNothingSelected();
    // The commands on the one file shown, by whether the panel holds a tag of it.
    void showFileCommands();
    // The commands on the selected rows: Remove and Rename while one of them shows a tag.
    void showSeveralCommands();
    // The commands on files: on while files are shown (onFiles), Remove and Rename by whether a tag is there to
    // act on.
    void setFileCommands(bool onFiles, bool tagged);
    // A run's refresh of the row (none: nothing to do) of the file it changed: through `opened` when it held
    // one, else by name. A failed refresh is logged under `source`, so a run goes on with the files after it.
    // The tag as read through `opened`; null when read by name or not read.
    std::shared_ptr<fennick::Tag> updateRow(QTreeWidgetItem* row, const QString& path, fennick::ReadOnlyFile* opened,
                                            const QString& source);
    void addOrUpdateRow(const QString& path);
    void clickAndSelect(QTreeWidgetItem* row);
    void fitColumns();
    void showListCounter();
    bool multipleSelected() const;
    QTreeWidgetItem* selectedRow() const;
    QString selectedFile() const;
    void setNameBox(const QString& path);
    void saveSeveral(QString& message, int& severity);
    void saveOne(QTreeWidgetItem* row, QString& message, int& severity);
    // The row of the file the panel shows; null while it shows several files or none.
    QTreeWidgetItem* shownRow() const;
    void forgetShownFile();
    // While an edit is open a new listing waits for its end; true when it was held. The keys go back to the edit.
    bool holdForOpenEdit(std::function<void()> listing);
    // The listing held while the edit was open, once the edit has ended.
    void listHeldAfterEdit();
    // A renamed file stays the one the panel shows.
    void followRename(const QString& oldPath, const QString& newPath);
    // Raises the row click when the current row or the selection now stands for other files than shown.
    void followSelection();
    bool dropAddMode() const;
    // A tag format is chosen in the format box; otherwise the status says that none is defined.
    bool formatChosen();
    // The folder the rows came from: the one listed while every row lies in it, else the one folder
    // every row shares; empty when there is none.
    QString folderOfList() const;

    void connectListCommands();
    // The list's mouse, keys and the rename box; true when the event was handled.
    bool listCommandFilter(QObject* watched, QEvent* event);
    void txtItemEdit_Change();
    void openFileMenu(const QPoint& globalPosition);
    void mnuTrackNumberingFile_Click();

    // The batch view's stored size, and storing it back (twips).
    void applyBatchSize(QWidget& window) const;
    void storeBatchSize(const QWidget& window);
    QList<QTreeWidgetItem*> selectedRowsInOrder() const;

    // Edit (true), or a done save or a cancel (false).
    void setEditing(bool editing);

    cError m_error;
    bool m_initialized = false;
    bool m_started = false;
    bool m_pageShown = false;
    bool m_editPanelVisible = true;
    int32_t m_batchWidth = 6555;
    int32_t m_batchHeight = 4335;
    int16_t m_overwriteToggle = 0;
    HiddenButtons m_hidden;
    int m_itemEditRow = 0;        // from 1; 0 while no inline rename runs
    int m_itemEditColumn = 1;     // the "File Name" column
    QString m_itemEditPath;       // the edited row's file: a refresh during the edit may reorder the rows
    QString m_shownFile;          // the file the panel shows, read by the last row click
    QString m_clickedFile;        // the file the last one-row click read, shown or not
    QString m_mpegInfoFile;       // the file whose MPEG information the box shows
    QString m_nameBoxFile;        // the file the name box and the edit panel's caption name
    bool m_shownSeveral = false;  // the panel stands for several selected rows
    bool m_pressFollowed = false; // the row click was already taken for the last move of the selection
    // The status the last one-file read gave; a listing's end would otherwise wipe its first row's.
    std::optional<std::pair<QString, int>> m_clickStatus;

    // A listing asked for while an edit was open.
    std::function<void()> m_heldListing;
    QString m_listedFolder; // the folder the last listing read; empty when it found none
    QString m_exportFolder; // where the last HTML export went

    std::unique_ptr<MP3List> m_mp3List;
    FolderContent* m_folderContent = nullptr;
    QPointer<FolderExplorer> m_explorer;
    std::unique_ptr<Formstate> m_formstate;
    std::shared_ptr<TagFormats> m_tagFormats;
    std::shared_ptr<AudioFile> m_audioFile;
    // The file the player said plays ("Play File"), until it says it stopped: what the page may announce.
    QString m_playerPlays;
    bool m_formatsAttached = false;
    bool m_audioAttached = false;

    // Alt + the letters of the toolbar's buttons.
    AltShortcutKeys m_altKeys;
    TagEditorControls m_ui;
};
