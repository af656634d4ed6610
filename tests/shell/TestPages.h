/*
 * Supplies widget pages that stand in for the host's real ones. A test sets the public fields,
 * hands the page to the host, which drives it through the frame and lifecycle interfaces, and then
 * reads the counters, pointers and lists the calls left behind. Three pages build on TestPage and
 * add one ability apiece, while PlainMessagePage implements the frame alone and has no lifecycle.
 * Pages given the same log list append "key.Method" entries to it.
 */
#pragma once

#include "browse/IFolderExplorer.h"
#include "core/ICancelActivity.h"
#include "shell/FrameDefaults.h"
#include "shell/IInfoFrame.h"
#include "shell/IPageLifecycle.h"

#include <QStringList>
#include <QTreeWidgetItem>
#include <QWidget>
#include <functional>

// Small pages for the host's tests. A shared log records the order of calls across pages.
class TestPage : public QWidget, public FrameDefaults, public IPageLifecycle {
    Q_OBJECT
    Q_INTERFACES(IFrame IPageLifecycle)
public:
    // The log is borrowed, not owned: it has to outlive the page's calls. With null nothing is
    // logged, but counters and lists still fill.
    TestPage(QString key, QString title, QString version, QStringList* log = nullptr)
        : m_key(std::move(key)), m_title(std::move(title)), m_version(std::move(version)), m_log(log)
    {
        resize(200, 120);
    }

    QString nodeText; // empty: the title
    bool supportsResize = true;
    bool hasImage = true;
    int initializeCalls = 0;
    int terminateCalls = 0;
    // The call is counted and logged before the raise, so a failed Initialize still shows in both.
    bool initializeThrows = false;
    // The raise comes before the assignment, so a refused node leaves baseNode at its earlier
    // value.
    bool setBaseNodeThrows = false;
    // Holds one entry per call in call order, repeats and null included. The pointers are not
    // owned and may dangle once the tree drops its items.
    QList<QTreeWidgetItem*> selectedNodes;
    std::function<void()> onSelected; // runs inside SelectedApplicationNode
    QTreeWidgetItem* baseNode = nullptr;
    KeyedTree* treeView = nullptr;

    QIcon AppImage() const override
    {
        // A new QPixmap has undefined content, hence the fill before it becomes an icon.
        QPixmap picture(16, 16);
        picture.fill(Qt::darkCyan);
        return QIcon(picture);
    }
    QString AppImageKey() const override { return m_key; }
    QString AppTitle() const override { return m_title; }
    QString AppNodeText() const override { return nodeText.isEmpty() ? m_title : nodeText; }
    QString Key() const override { return m_key; }
    bool HasImage() const override { return hasImage; }
    bool SupportsResize() const override { return supportsResize; }
    QString Version() const override { return m_version; }
    void setBaseNode(QTreeWidgetItem* node) override
    {
        if (setBaseNodeThrows)
            raiseNotImplemented();
        baseNode = node;
    }
    QTreeWidgetItem* BaseNode() const override { return baseNode; }
    void setTreeView(KeyedTree* tree) override { treeView = tree; }
    QVariant SelectedApplicationNode(QTreeWidgetItem* selectedNode) override
    {
        // Recorded before onSelected runs, so the callback already finds this node in the list.
        selectedNodes.append(selectedNode);
        if (onSelected)
            onSelected();
        // Logged after the callback, so whatever the callback logs stands ahead of this entry.
        if (m_log)
            m_log->append(m_key + QStringLiteral(".SelectedApplicationNode"));
        return {};
    }
    void Initialize() override
    {
        ++initializeCalls;
        if (m_log)
            m_log->append(m_key + QStringLiteral(".Initialize"));
        if (initializeThrows)
            raiseNotImplemented();
    }
    void Terminate() override { ++terminateCalls; }

signals:
    // The page emits none of these signals itself; a test emits them to play a page reporting to
    // its host.
    void ShowMessage(const QString& message, int severity);
    void ShowCounter(const QString& counter);
    void BeginProgress();
    void TrackProgress(int position, int endPosition);
    void EndProgress();

protected:
    QString m_key, m_title, m_version;
    QStringList* m_log;
};

// Stands in for the tag editor: can be cancelled and takes the folder explorer.
class CancelPage : public TestPage, public ICancelActivity, public IFolderExplorer {
    Q_OBJECT
    Q_INTERFACES(ICancelActivity IFolderExplorer)
public:
    using TestPage::TestPage;
    int cancelCalls = 0;
    int createCalls = 0;
    FolderExplorer* explorer = nullptr;

    void Cancel() override { ++cancelCalls; }
    bool Busy() const override { return false; }
    // Keeps the pointer without owning it. The log entry, such as "tags.Create" for the key
    // "tags", can be compared in order with "tags.Initialize".
    void Create(FolderExplorer* myExplorer) override
    {
        ++createCalls;
        explorer = myExplorer;
        if (m_log)
            m_log->append(m_key + QStringLiteral(".Create"));
    }
};

// Stands in for the information page.
class InfoPage : public TestPage, public IInfoFrame {
    Q_OBJECT
    Q_INTERFACES(IInfoFrame)
public:
    using TestPage::TestPage;
    QStringList lines;
    QString url, description;

    bool IsInfoFrame() const override { return true; }
    void AddInformation(const QString& versionInfo) override { lines.append(versionInfo); }
    QString HomePageURL() const override { return url; }
    void setHomePageURL(const QString& value) override { url = value; }
    QString HomePageDescription() const override { return description; }
    void setHomePageDescription(const QString& value) override { description = value; }

signals:
    void ExitApplication();
    void SaveSetting();
};

// Stands in for the format editor, whose only event is a status text without severity.
class PlainMessagePage : public QWidget, public FrameDefaults {
    Q_OBJECT
    Q_INTERFACES(IFrame)
public:
    explicit PlainMessagePage(QString key) : m_key(std::move(key)) {}
    QIcon AppImage() const override { return {}; }
    QString AppImageKey() const override { return {}; }
    QString AppTitle() const override { return m_key; }
    QString AppNodeText() const override { return m_key; }
    QString Key() const override { return m_key; }
    bool HasImage() const override { return false; }
    bool SupportsResize() const override { return true; }
    QString Version() const override { return QStringLiteral("1.0.1"); }
    bool HasToolbar() const override { return true; }

signals:
    // Qt tells signals apart by their full signature, so a lookup of ShowMessage(QString,int),
    // which TestPage offers, does not match this one.
    void ShowMessage(const QString& message);

private:
    QString m_key;
};

// Stands in for the hidden batch page, which the host tells to process in the background.
class BatchPage : public TestPage {
    Q_OBJECT
    Q_PROPERTY(bool BackgroundProcessing MEMBER backgroundProcessing)
public:
    using TestPage::TestPage;
    // Reachable by name through setProperty, without knowing this class. If the property name
    // changed, setProperty would just create a dynamic property and this field would stay false.
    bool backgroundProcessing = false;
};
