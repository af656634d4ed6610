#pragma once

#include "core/IServiceCaller.h"
#include "shell/Frames.h"
#include "shell/ImageList.h"
#include "shell/MenuItemArray.h"
#include "shell/ServiceMenu.h"
#include "shell/WindowMenu.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class FolderExplorer;
class IFrame;
class KeyedTree;
class QAction;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QTreeWidgetItem;
class QWidget;
class ServiceManager;
namespace GlidepaneLib {
class Glidepane;
}

// The controls of the main window that the host works on. The window keeps them; the host adds its
// status panels, Cancel button and progress bar to the status bar.
struct ModuleHostParts {
    KeyedTree* moduleTree = nullptr;             // trvApplications
    QWidget* folderTree = nullptr;               // trvFolders
    GlidepaneLib::Glidepane* pageArea = nullptr; // scrPanel
    QWidget* rightPanel = nullptr;               // picRightPanel, the page area's content
    QStatusBar* statusBar = nullptr;             // stbMain
    QMenu* windowMenu = nullptr;                 // "&Window"
    QAction* noWindowItem = nullptr;             // "No window available"
    QMenu* serviceMenu = nullptr;                // "&Services", never shown
    QAction* noServiceItem = nullptr;            // "No service available"
    ServiceManager* serviceManager = nullptr;
    FolderExplorer* explorer = nullptr; // handed to pages that implement IFolderExplorer
};

// Hosts the module pages of the main window: registers them, builds the module tree and the Window
// menu, shows one page at a time in the page area and shows the pages' status events.
class ModuleHost : public QObject, public IServiceCaller {
    Q_OBJECT
public:
    explicit ModuleHost(const ModuleHostParts& parts, QObject* parent = nullptr);
    ~ModuleHost() override;

    // Registers every control named "uc..." that implements IFrame (in the given control order),
    // builds the module tree with the information page as root, shows it, then the saved page.
    // Registration swallows each step's failure; a failure after it is thrown to the caller.
    void load(const QList<QWidget*>& controls, const QString& savedKey);
    // Ends every page that has an explicit end, in control order; failures are skipped.
    void terminatePages();

    void Add(IFrame* frame);
    void ShowAndSelectFrame(const QString& frameKey);
    bool ShowFrame(const QString& key);
    void SelectModuleNode(const QString& key);
    QString SelectedFrameKey() const;
    // Gives the keyboard to the shown page of the selected node: the control of the page that had it
    // last, else its focus proxy, else its first control that takes Tab; nothing when no page is shown.
    void FocusSelectedFrame();
    void ResizeActiveFrame();
    void NestModuleNodes(KeyedTree* treeView, const QString& infoKey);
    // Panel 1 shows messages with a severity icon (1 to 4), panel 2 counters.
    void ShowStatusMessage(const QString& text, int panel = 1, int severity = 0);
    int MessageDisplayTime() const noexcept { return m_messageDisplayTime; }
    void setMessageDisplayTime(int milliseconds) noexcept { m_messageDisplayTime = milliseconds; }

    // Address and display text of the maker's home page, written into the information page.
    void setHomePage(const QString& url, const QString& description);
    // The hidden batch page's BackgroundProcessing, when that page is among the controls.
    void setBatchBackgroundProcessing(bool value);

    Frames& frames() noexcept { return m_frames; }
    WindowMenu& windowMenu() noexcept { return m_windowMenu; }
    ServiceMenu& serviceMenu() noexcept { return m_serviceMenu; }
    ImageList& statusImages() noexcept { return m_statusImages; }
    // The information page's key, "" before load or without one.
    QString infoKey() const { return m_infoKey; }

    // IServiceCaller: the hidden Services menu.
    void AddService(const std::shared_ptr<IServiceCall>& theServiceCall) override;
    QString Name() const override { return QStringLiteral("frmFrame"); }

signals:
    // Every text put into panel 1 (the start screen mirrors it).
    void ShowStartupMessage(const QString& message);
    // The information page asks to close the main window.
    void exitRequested();
    // The information page asks the main window to write its settings in full.
    void saveSettingsRequested();

public slots:
    void BeginProgress();
    void TrackProgress(int position, int endPosition);
    void EndProgress();
    void cancelClicked();
    // A click on a node of the module tree.
    void nodeClick(QTreeWidgetItem* node);

private slots:
    void pageMessage(const QString& message, int severity);
    void plainMessage(const QString& message);
    void pageCounter(const QString& counter);
    void messageTimeout();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void registerControls(const QList<QWidget*>& controls);
    void buildModuleTree(const QString& savedKey);
    void connectPageSignals(QWidget* page);
    // A page's start-up steps, once the host listens to it.
    void startPage(QWidget* control);
    void createStatusPanels();
    void placeProgress();
    void setTreesEnabled(bool enabled);
    void dragOver(QTreeWidgetItem* node);

    ModuleHostParts m_parts;
    QList<QPointer<QWidget>> m_controls;
    Frames m_frames;
    MenuItemArray* m_windowItems = nullptr;
    MenuItemArray* m_serviceItems = nullptr;
    WindowMenu m_windowMenu;
    ServiceMenu m_serviceMenu;
    ImageList m_statusImages;
    QString m_infoKey;
    QString m_homePageURL;
    QString m_homePageDescription;
    int m_messageDisplayTime = 8000;
    bool m_selecting = false;

    QWidget* m_messagePanel = nullptr;
    QLabel* m_messageIcon = nullptr;
    QLabel* m_messageText = nullptr;
    QLabel* m_counterText = nullptr;
    QPushButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QTimer* m_messageTimer = nullptr;

    QTreeWidgetItem* m_dropTarget = nullptr;     // compared only, never followed
    QTreeWidgetItem* m_lastDragSwitch = nullptr; // compared only, never followed
};
