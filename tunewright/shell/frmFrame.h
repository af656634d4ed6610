#pragma once

#include "core/cError.h"

#include <QEvent>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class FolderExplorer;
class KeyedTree;
class ModuleHost;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class SettingsRead;
class XMLIniFile;
class clsVSplitter;
class ucAppInfo;
namespace GlidepaneLib {
class Glidepane;
}

// The program's main window: module tree and folder tree on the left, the splitter bar, the page
// area with the shown module page, the status bar and the menus. It keeps its own settings document.
class frmFrame : public QMainWindow {
    Q_OBJECT
public:
    // The program's module pages in control order, as the main window places them.
    static QList<QWidget*> programPages();
    // Adds a module page of a later layer to programPages, before the information page; the factory
    // names the page's control. Called at start-up, before the main window is made.
    static void addProgramPage(std::function<QWidget*()> factory);

    // pages: the module pages in control order; the window takes them over. Without pages it places
    // the program's own.
    explicit frmFrame(const QList<QWidget*>& pages = {}, QWidget* parent = nullptr);
    ~frmFrame() override;

    // The window's load: settings, folder tree, module registration, module tree and start page.
    // Failures before registration are reported and the load goes on; a failure after it is thrown.
    void load();
    // The close path's end: writes the settings and ends every page.
    void unload();
    // The close path with nobody there to answer (a signal asked the program to end): questions take the
    // answer that changes nothing and messages go to the error log; an open dialog or menu is closed
    // first, and a page still busy after its cancel is waited for, not asked about.
    void leaveUnattended();

    // Writes the settings document; skipPosition leaves out position, size and splitter.
    void SaveSettings(bool skipPosition);
    QString SettingsFileName() const;

    bool IsLeftPanelVisible() const;
    void ShowLeftPanel(bool visible);
    void ToggleFolderPanel();
    void ToggleModulePanel();
    // Ctrl+Tab: between the trees and the shown page.
    void ToggleFocus();

    ModuleHost* host() const noexcept { return m_host; }
    FolderExplorer* explorer() const noexcept { return m_explorer; }
    clsVSplitter* splitter() const noexcept { return m_splitter; }
    // The information page, when one is placed.
    ucAppInfo* appInfo() const noexcept { return m_appInfo; }
    QString homePageURL() const { return m_homePageURL; }

    // Brings the window to the front, restoring it when minimised (another start asked for it).
    void activateFromOutside();

    // Every showing of the window, whoever asks for it, runs without a nested event run: the show walks
    // the window's children, and a page's show handler raises status texts.
    void setVisible(bool visible) override;

signals:
    // Every text put into status panel 1.
    void ShowStartupMessage(const QString& message);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Values of the settings document; position and size only when stored.
    struct StoredSettings {
        std::optional<double> width, left, top, height, sliderX;
        int32_t filter = 1;
        bool searchSubfolders = false;
        bool countFiles = true;
        QString path;
        bool leftPanelVisible = true;
        QString selectedItem;
    };

    void buildControls();
    void buildMenus();
    QWidget* buildHeader(const QString& name, const QString& caption, bool folderHeader);
    void Form_Load();
    void readSettings(XMLIniFile& document, SettingsRead& read, StoredSettings& stored) const;
    void LoadSettings();
    void applySettings(const StoredSettings& stored);
    void Form_Resize();
    void layoutLeftPanel();
    // The smallest window in which the pages' controls fit.
    void fitMinimumSize();
    // Size and place brought within the available area of the screen the window opens on.
    void keepOnScreen();
    // Fits the window again once the window manager's frame is known.
    void fitOnceFramed();
    void endFrameWait();
    void toggleTree(QWidget* tree, QWidget* other, bool& running);
    void mnuHidePanel_Click();
    void showFolderProperties();
    void folderTreeMenu();
    void showStatus(const QString& text);
    bool QueryUnload();
    void Form_QueryUnloadSteps();
    // One try of leaveUnattended's close; tried again while a dialog's loop runs or a page is busy.
    void tryToLeave();
    void setPaneFocus(int pane);

    cError m_error;
    QList<QPointer<QWidget>> m_pages;
    QPointer<ucAppInfo> m_appInfo;
    ModuleHost* m_host = nullptr;
    FolderExplorer* m_explorer = nullptr;
    clsVSplitter* m_splitter = nullptr;
    QString m_savedKey;
    QString m_homePageURL;
    QString m_homePageDescription;
    bool m_loaded = false;
    bool m_leftPanelShownOnce = false;
    bool m_togglingFolder = false;
    bool m_togglingModule = false;
    bool m_closeAccepted = false;
    bool m_leavingUnattended = false;
    bool m_shownOnce = false;
    bool m_framePending = false; // shown, the window manager's frame not yet known
    QTimer* m_frameWait = nullptr;
    int m_frameChecks = 0;
    int m_focusPane = 0;      // 0 none, 1 module tree, 2 folder tree
    int m_rememberedPane = 2; // where Ctrl+Tab goes back to

    QWidget* m_client = nullptr;
    QWidget* picLeftPanel = nullptr;
    QWidget* tlbModulePanel = nullptr;
    QWidget* tlbFolderPanel = nullptr;
    KeyedTree* trvApplications = nullptr;
    QTreeWidget* trvFolders = nullptr;
    QWidget* picSplit = nullptr;
    QLabel* picHorizontalPanel = nullptr;
    QWidget* picOpenHorizontalPanel = nullptr;
    QLabel* imgOpenHorizontalPanel = nullptr;
    GlidepaneLib::Glidepane* scrPanel = nullptr;
    QWidget* picRightPanel = nullptr;
    QTimer* tmrDblClick = nullptr;

    QMenu* mnuFile = nullptr;
    QMenu* mnuServices = nullptr;
    QAction* mnuServiceItem0 = nullptr;
    QMenu* mnuWindowTop = nullptr;
    QAction* mnuHidePanel = nullptr;
    QAction* mnuWindowItem0 = nullptr;
    QMenu* mnuHelp = nullptr;
    QMenu* mnuFolderBrowser = nullptr;
    QMenu* mnuFolderBrowserProperties = nullptr;
    QAction* mnuSearchSubfolders = nullptr;
    QAction* mnuCountFiles = nullptr;
    QAction* mnuShowSystemFolders = nullptr;
    QAction* mnuRefreshCurrent = nullptr;
    QAction* mnuRefreshAll = nullptr;
    QAction* mnuRefreshFolder = nullptr;
};
