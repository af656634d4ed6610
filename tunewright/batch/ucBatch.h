#pragma once

#include "core/IObserver.h"
#include "core/cError.h"
#include "core/cMRUFileList.h"
#include "shell/FrameDefaults.h"
#include "shell/IPageLifecycle.h"
#include "widgets/AltShortcutKeys.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class AudioFile;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TagFormat;
class TagFormats;
class cDrvScan;
class frmProgress;
class ucID3v1xTag;

// The page "Batch Processing": fills the ID3v1 tags of every MP3 file of a folder tree from the file
// names by a tag format, completed with a default tag, or only reports what it would write (test mode).
// The main window keeps it hidden as the control "Batch"; its settings and recent folders are kept under
// "ucBatch". The constructor runs the page's start-up; Terminate its end.
class ucBatch : public QWidget, public FrameDefaults, public IObserver, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame IPageLifecycle)
    Q_PROPERTY(bool BackgroundProcessing READ BackgroundProcessing WRITE setBackgroundProcessing)
public:
    explicit ucBatch(QWidget* parent = nullptr, PageStart start = PageStart::Now);
    ~ucBatch() override;

    // False while a run goes on stops it: the scan is cancelled and the progress window closed.
    bool BackgroundProcessing() const noexcept { return m_backgroundProcessing; }
    void setBackgroundProcessing(bool value);

    // The run (the hidden "&Process" button): starts one, or stops the one in progress.
    void cmdOk_Click();
    // Data dropped on the path box.
    void OLEDragDrop(const QMimeData* data);
    // The recent folders.
    const cMRUFileList& recentFolders() const noexcept { return m_mru; }
    bool running() const noexcept { return m_running; }
    // The settings document's path.
    static QString SettingsFileName();
    // The registry key of the recent folders, below HKEY_CURRENT_USER.
    static QString RegistrySection();

    // IFrame
    QIcon AppImage() const override;
    QString AppTitle() const override { return AppNodeText(); }
    QString AppNodeText() const override { return QStringLiteral("Batch Processing"); }
    QString Key() const override { return QStringLiteral("ucBatch"); }
    bool HasImage() const override { return true; }
    bool SupportsResize() const override { return false; }
    QString Version() const override { return QStringLiteral("0.6.2"); }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override;

    // IObserver: a list of tag formats refills the format box; an audio file becomes the page's.
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override;
    // IPageLifecycle: the start-up of a page made to start later.
    void Start() override;
    // IPageLifecycle: saves the recent folders and the path, and detaches.
    void Terminate() override;

signals:
    void ShowMessage(const QString& Message);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void UserControl_Initialize();
    void UserControl_Show();
    void LoadSettings();
    void SaveSettings();
    void FillFormatCombo();
    void ResetResultTree();
    void RefreshMRUMenu();
    void SetupResultList(QTreeWidget* list);
    void chooseFolder();
    void showRecentFolders();
    void showOptions();
    void tbrGo_Click();
    void toggleOption(QCheckBox* box, QAction* item);

    // The run's parts.
    void endRun();
    void scanProgress(const QString& text);
    void scanFileFound(const QString& fileName);
    void progressCancelled();
    void addResult(const QString& fileName, bool ok, const QString& message);
    // Puts the result rows made since the last time into the tree and the lists.
    void showPendingResults();

    // Viewing results.
    void trvFiles_NodeClick(QTreeWidgetItem* node);
    void showList(QTreeWidget* list);
    void ShowTagsOfFile(const QString& fileName);
    void ShowTagsOfListItem(QTreeWidget* list);
    void listDoubleClicked(QTreeWidget* list, const QString& handler);

    // Raises 91 without a list; the format of the format box.
    std::shared_ptr<TagFormat> selectedFormat() const;

    cError m_error;
    AltShortcutKeys m_altKeys{{Qt::Key_P}}; // "&Process"
    std::shared_ptr<TagFormats> m_formats;
    std::shared_ptr<AudioFile> m_audioFile;
    cMRUFileList m_mru;
    QString m_parsePath;
    std::shared_ptr<cDrvScan> m_pDrvScan;
    QPointer<frmProgress> m_fProgress;
    bool m_running = false;
    bool m_initialized = false;
    bool m_started = false;
    bool m_backgroundProcessing = false;
    bool m_formatsAttached = false;
    bool m_terminated = false;
    // Result rows wait here and go into the views together, at most a moment later (the page is disabled
    // while a run adds them): one insert per row would cost more than the file's tag write.
    struct PendingResults {
        QList<QTreeWidgetItem*> okNodes, errorNodes, okRows, errorRows;
    };
    PendingResults m_pending;
    QTimer* m_pendingTimer = nullptr;

    QToolBar* tbrMain = nullptr;
    QAction* tbrGo = nullptr;
    QCheckBox* chkOverwrite = nullptr;
    QCheckBox* chkTestMode = nullptr;
    QLabel* lblHeaderTitle = nullptr;
    QComboBox* cmbFormat = nullptr;
    QLineEdit* txtPath = nullptr;
    QToolButton* cmdChoosePath = nullptr;
    QTabWidget* SSTab1 = nullptr;
    ucID3v1xTag* ucOldTag = nullptr;
    ucID3v1xTag* ucDefaultTag = nullptr;
    ucID3v1xTag* ucNewTag = nullptr;
    QPushButton* cmdOk = nullptr;
    QTreeWidget* trvFiles = nullptr;
    QStackedWidget* m_results = nullptr;
    QTreeWidget* lvwFilesOk = nullptr;
    QTreeWidget* lvwFilesWarning = nullptr;
    QTreeWidget* lvwFilesError = nullptr;
    QLabel* lblResultHint = nullptr;
    QIcon m_appImage;
    QMenu* mnuMRUDropDOwn = nullptr;
    QAction* mnuFile[9] = {};
    QMenu* mnuOptions = nullptr;
    QAction* mnuOverwrite = nullptr;
    QAction* mnuTestMode = nullptr;
};
