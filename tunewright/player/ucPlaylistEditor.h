#pragma once

#include "core/IObserver.h"
#include "core/cError.h"
#include "shell/FrameDefaults.h"
#include "shell/IPageLifecycle.h"
#include "widgets/AltShortcutKeys.h"

#include <QStringList>
#include <QWidget>
#include <memory>

class AudioFile;
class ListView;
class PlayList;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

// The page "Playlist Editor": one playlist in a list, filled by dropping MP3 files, playlists or rows of
// a file list, ordered, opened from and saved to M3U files. A double click makes an entry the shared
// current audio file, which the player follows.
class ucPlaylistEditor : public QWidget, public FrameDefaults, public IObserver, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame IPageLifecycle)
public:
    explicit ucPlaylistEditor(QWidget* parent = nullptr);
    ~ucPlaylistEditor() override;

    // The list belongs to the playlist file, so saving needs no file dialog.
    bool Saved() const noexcept { return m_saved; }
    // The list has changes not written to a file.
    bool Changed() const noexcept { return m_changed; }
    // Full path of the playlist file; "" when there is none.
    const QString& PlaylistFile() const noexcept { return m_playlistFile; }
    // The full paths of the rows in list order.
    QStringList Entries() const;
    // The current audio file the page shares.
    const std::shared_ptr<AudioFile>& CurrentAudioFile() const noexcept { return m_audioFile; }

    // Writes the list to the playlist file, asking for one when the list is not saved; gives Saved.
    bool SavePlaylist();
    // Asks for a playlist file and lists it; refused while the list holds unsaved rows.
    void OpenPlaylist();
    // Deletes the playlist file after the user confirms; true when it was deleted.
    bool DeletePlaylist();
    // A toolbar button by its key ("tbrOpen"), as if clicked.
    void tbrMain_ButtonClick(const QString& key);
    // Data dropped on the list: files, the file-list drag text or anything else.
    void OLEDragDrop(const QMimeData* data);
    // A double click on the list: the selected entry becomes the current audio file.
    void lvwPlaylist_DblClick();

    // IFrame (the rest as FrameDefaults answers it)
    QIcon AppImage() const override;
    QString AppTitle() const override { return QStringLiteral("Playlist Editor"); }
    QString AppNodeText() const override { return AppTitle(); }
    QString Key() const override { return QStringLiteral("ucPlaylistEditor"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return true; }
    QString Version() const override { return QStringLiteral("1.0.2"); }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;
    void Initialize() override;

    // IObserver: a new current audio file.
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override;

    // IPageLifecycle: stops following the current audio file.
    void Terminate() override;

signals:
    void ShowMessage(const QString& message, int severity);
    void ShowCounter(const QString& counter);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    QAction* addButton(const QString& caption, const QString& key, const QString& toolTip, const QIcon& icon);
    QToolButton* addSideButton(const QString& name, const QString& toolTip, const QIcon& icon);
    // The toolbar's button of that key ("tbrOpen"); null when there is none.
    QAction* toolbarButton(const QString& key) const;
    void followAudioFile();
    void detachAudioFile();

    void showMenu();
    void newPlaylist();
    void clearPlaylist();
    void deleteCommand();
    void saveAs();
    void moveSelected(int step);
    void sortRows(int mode);
    void removeSelectedRows();
    void toggleSelectAll();
    bool handleKey(QObject* watched, int key, Qt::KeyboardModifiers modifiers);

    void dropFiles(const QStringList& files);
    void dropDragText(const QString& text);
    void readDroppedPlaylist(const QString& file);
    void appendRow(const QString& path);
    void fillRows(const PlayList& playlist);
    void emptyList();
    void afterDrop();
    void showRow(QTreeWidgetItem* row);
    void focusList();
    void reportCounter();
    // The list has rows that are not in a saved playlist, or has changed since.
    bool holdsUnsavedRows() const;
    // The number of rows whose files are missing.
    int missingCount() const;
    // Where the Open and Save dialogs start: the playlist's file, else the folder of the last one.
    QString dialogStart() const;
    void setPlaylistFile(const QString& file);
    // The file a row names, its entry resolved against the playlist's folder.
    QString fileOf(const QTreeWidgetItem* row) const;
    // Before the playlist moves to playlistFile: relative entries become the full paths of their files.
    void keepEntriesFor(const QString& playlistFile);

    cError m_error;
    // The page acts on the press of these itself: the keys of its Alt buttons.
    AltShortcutKeys m_altKeys;
    std::shared_ptr<AudioFile> m_audioFile;
    bool m_attached = false;
    bool m_initialized = false;
    bool m_saved = false;
    bool m_changed = false;
    QString m_playlistFile;
    QString m_lastFolder; // of the playlist file last opened, saved or dropped, while it exists

    QFrame* shpHeader = nullptr;
    QToolBar* tbrMain = nullptr;
    QWidget* picTitle = nullptr;
    QLabel* lblHeaderTitle = nullptr;
    QFrame* frmDelimiter = nullptr;
    QLineEdit* txtFile = nullptr;
    QToolButton* cmdUp = nullptr;
    QToolButton* cmdDown = nullptr;
    QToolButton* cmdSortAZ = nullptr;
    QToolButton* cmdSortZA = nullptr;
    ListView* lvwPlaylist = nullptr;
    QIcon m_appImage;
    QMenu* mnuFile = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnusSaveAs = nullptr;
};
