/*
 * Drives FolderExplorer on a folder tree that exists in memory alone. FakeFs answers questions
 * about drives and folders from sets that the test can change at any time, so a folder removed
 * halfway through is gone at the explorer's next look. Input comes as synthetic events sent to the
 * tree or as signals emitted by hand, and the last test adds real mouse clicks in a window.
 * Results are read from the nodes, the Message texts and the number of NodeClick signals. create
 * has to run before a node is looked up, since it fills the tree.
 */
#include "browse/FolderExplorer.h"
#include "browse/modTreeView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <QTimerEvent>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Kind = FolderExplorer::NodeKind;

// A file system of folder paths; failures and vanished drives are set per test.
class FakeFs : public FsLayer {
public:
    QString documents = QStringLiteral("/home/u/Documents");
    std::vector<Drive> driveList;
    QSet<QString> folders;
    QSet<QString> systemFolders;
    // Drive path -> label; a drive without an entry has an empty label.
    QHash<QString, QString> labels;
    QHash<QString, QString> failing;         // folder -> description of its failure
    QHash<QString, QString> failingChildren; // sub-folder -> description of its failure
    // Drives that are still in driveList but for which getDrive answers Unavailable.
    QSet<QString> unmounted;
    QStringList asked;  // drives asked for readiness or label
    QStringList listed; // folders whose sub-folders were asked for

    QString documentsFolder() override { return documents; }
    std::vector<Drive> drives() override { return driveList; }
    // Records the question before answering, so a test can prove that a drive was left alone.
    bool isReady(const Drive& drive) override
    {
        asked << drive.path;
        return true;
    }
    QString volumeName(const Drive& drive) override
    {
        asked << drive.path;
        return labels.value(drive.path);
    }
    bool folderExists(const QString& path) override { return folders.contains(path); }
    // Works out the direct sub-folders from the flat set of paths at each call. An unknown or
    // failing folder gives ok = false with a description and no entries. A failing child leaves ok
    // as it is and is marked in its own entry.
    Listing listSubFolders(const QString& path) override
    {
        listed << path;
        Listing listing;
        if (failing.contains(path) || !folders.contains(path)) {
            listing.ok = false;
            listing.source = QStringLiteral("FileSystem");
            listing.description = failing.value(path, QStringLiteral("No such file or directory"));
            return listing;
        }
        // The root already ends in a slash; adding one would give //, with which no path in the
        // set begins.
        const QString prefix = path == QLatin1String("/") ? path : path + QLatin1Char('/');
        QStringList names;
        for (const QString& f : folders) {
            // Below / the path /mnt/data leaves mnt/data, whose slash shows a deeper folder, while
            // /mnt leaves mnt and is taken. The prefix itself is excluded because for / it would
            // leave an empty name.
            if (f != prefix && f.startsWith(prefix) && !f.mid(prefix.size()).contains(QLatin1Char('/')))
                names << f.mid(prefix.size());
        }
        // QSet has no fixed order, so the names are sorted here. Ignoring case puts A before b and
        // home.
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        for (const QString& name : names) {
            SubFolder sub;
            sub.name = name;
            sub.path = prefix + name;
            sub.system = systemFolders.contains(sub.path);
            if (failingChildren.contains(sub.path)) {
                sub.failed = true;
                sub.source = QStringLiteral("FileSystem");
                sub.description = failingChildren.value(sub.path);
            }
            listing.folders.push_back(sub);
        }
        return listing;
    }
    // Fills drive with the answer Found alone. A path that is no drive gives Other, which tells a
    // plain folder from a drive that has gone.
    DriveLookup getDrive(const QString& path, Drive& drive) override
    {
        for (const Drive& d : driveList) {
            if (d.path == path) {
                if (unmounted.contains(path))
                    return DriveLookup::Unavailable;
                drive = d;
                return DriveLookup::Found;
            }
        }
        return DriveLookup::Other;
    }
};

class FolderTree : public ::testing::Test {
protected:
    FolderTree() : fs(std::make_shared<FakeFs>()), explorer(nullptr, fs)
    {
        // The images expected in the first test show type 1 as removable and type 3 as remote.
        fs->driveList = {{QStringLiteral("/"), 2, {}},
                         {QStringLiteral("/mnt/data"), 2, {}},
                         {QStringLiteral("/media/u/STICK"), 1, {}},
                         {QStringLiteral("/mnt/nas"), 3, QStringLiteral("//nas/music")}};
        fs->labels.insert(QStringLiteral("/mnt/data"), QStringLiteral("Data"));
        // /media and /media/u are left out, so expanding / shows no media node although a drive is
        // mounted below it.
        for (const char* f :
             {"/", "/b", "/A", "/.hidden", "/proc", "/home", "/home/u", "/home/u/Documents", "/mnt", "/mnt/data",
              "/mnt/data/music", "/mnt/data/music/rock", "/mnt/data/music/rock/live", "/media/u/STICK", "/mnt/nas"})
            fs->folders.insert(QString::fromLatin1(f));
        fs->systemFolders.insert(QStringLiteral("/proc"));
        QObject::connect(&explorer, &FolderExplorer::Message, [this](const QString& m) { messages << m; });
        QObject::connect(&explorer, &FolderExplorer::NodeClick, [this] { ++clicks; });
        timer.setSingleShot(true);
    }

    // Can be called again within a test to start over with a new tree. Without a timer the
    // explorer gets a null pointer and goes by the tree's own click signals instead of mouse
    // releases.
    void create(const QString& path = QString(), bool withTimer = true)
    {
        explorer.Create(&tree, path, withTimer ? &timer : nullptr);
    }
    QTreeWidgetItem* node(const char* path) { return explorer.nodeByKey(QString::fromLatin1(path)); }
    QStringList childTexts(QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts;
    }
    // Stands for a click on the current item, whatever lies at point 5, 5. No press comes before
    // it, as the release is what the explorer goes by.
    void release()
    {
        QMouseEvent ev(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(tree.viewport(), &ev);
    }
    // Delivers the timeout at once instead of waiting: on its own timer event a single-shot QTimer
    // stops and emits timeout. An inactive timer has no valid id to send, so the step then does
    // nothing.
    void fireTimer()
    {
        if (!timer.isActive())
            return;
        QTimerEvent ev(timer.timerId());
        QCoreApplication::sendEvent(&timer, &ev);
    }
    // Choosing is tied to the release of the key. A held key also produces releases, flagged as
    // auto-repeat, which the argument imitates.
    void space(bool autoRepeat = false)
    {
        QKeyEvent ev(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), autoRepeat);
        QCoreApplication::sendEvent(&tree, &ev);
    }

    // Has to stand before explorer: members are built in the order of declaration, and the
    // explorer's constructor receives this pointer.
    std::shared_ptr<FakeFs> fs;
    FolderExplorer explorer;
    QTreeWidget tree;
    QTimer timer;
    QStringList messages;
    int clicks = 0;
};

} // namespace

TEST_F(FolderTree, RootsInOrderEachWithAPlaceholder)
{
    fs->driveList.push_back({QStringLiteral("/mnt/nfs"), 3, QStringLiteral("srv:/export/music")});
    fs->driveList.push_back({QStringLiteral("/mnt/x"), 3, QStringLiteral("share")});
    create();
    QStringList texts;
    for (int i = 0; i < tree.topLevelItemCount(); ++i) {
        QTreeWidgetItem* root = tree.topLevelItem(i);
        texts << root->text(0);
        // The one child gives a closed node its arrow before its sub-folders have been read.
        ASSERT_EQ(root->childCount(), 1);
        EXPECT_EQ(FolderExplorer::kindOf(root->child(0)), Kind::Placeholder);
        EXPECT_EQ(modTreeView::StateImage(root), 14);
    }
    // The documents folder comes first, then the drives in their given order. A network source is
    // cut at its last slash: //nas/music becomes music on '//nas', while share has no slash and is
    // quoted whole. A local drive without a label is called Drive.
    EXPECT_EQ(texts,
              (QStringList{"My Documents", "Drive (/)", "Data (/mnt/data)", "Drive (/media/u/STICK)",
                           "music on '//nas' (/mnt/nas)", "music on 'srv:/export' (/mnt/nfs)", "'share' (/mnt/x)"}));
    EXPECT_EQ(tree.topLevelItem(0)->data(0, FolderExplorer::ImageKeyRole), QStringLiteral("MyDocuments"));
    EXPECT_EQ(tree.topLevelItem(3)->data(0, FolderExplorer::ImageKeyRole), QStringLiteral("Removable"));
    EXPECT_EQ(tree.topLevelItem(4)->data(0, FolderExplorer::ImageKeyRole), QStringLiteral("Remote"));
    // The removable drive is asked neither for readiness nor for its label while the roots are
    // built.
    EXPECT_FALSE(fs->asked.contains(QStringLiteral("/media/u/STICK")));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(explorer.Path(), QString());
}

TEST_F(FolderTree, ExpandingReadsSubFoldersOnceAndHidesSystemFolders)
{
    create();
    node("/")->setExpanded(true);
    EXPECT_EQ(messages, (QStringList{"Retrieving Sub-Folders...", ""}));
    // /proc is left out because it is marked as a system folder; .hidden stays, so a leading dot
    // does not hide a folder.
    EXPECT_EQ(childTexts(node("/")), (QStringList{".hidden", "A", "b", "home", "mnt"}));
    QTreeWidgetItem* a = node("/A");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->childCount(), 1);
    EXPECT_EQ(FolderExplorer::kindOf(a->child(0)), Kind::Placeholder);
    EXPECT_EQ(a->data(0, FolderExplorer::ImageKeyRole), QStringLiteral("Folder"));
    EXPECT_EQ(modTreeView::StateImage(a), 14);
    // Expanding also made the node the current one; the test has set no current item so far.
    EXPECT_EQ(explorer.Path(), QStringLiteral("/"));

    // A folder without sub-folders loses its placeholder.
    a->setExpanded(true);
    EXPECT_EQ(a->childCount(), 0);

    // A folder named like a placeholder key is only a folder.
    fs->folders.insert(QStringLiteral("/AObsolete"));
    // Filter 0 lets system folders through, so proc appears after the refresh below.
    explorer.setFolderFilter(0);
    tree.setCurrentItem(node("/"));
    explorer.refreshSelectedFolder();
    EXPECT_EQ(childTexts(node("/")), (QStringList{".hidden", "A", "AObsolete", "b", "home", "mnt", "proc"}));
    // The refresh built the node anew, so it has a placeholder again although it was found empty
    // before.
    EXPECT_EQ(node("/A")->childCount(), 1);
}

TEST_F(FolderTree, FailuresBecomeOneErrorNodeAndARetryReadsAgain)
{
    fs->failing.insert(QStringLiteral("/mnt/data"), QStringLiteral("No medium found"));
    create();
    node("/mnt/data")->setExpanded(true);
    QTreeWidgetItem* data = node("/mnt/data");
    ASSERT_EQ(data->childCount(), 1);
    EXPECT_EQ(FolderExplorer::kindOf(data->child(0)), Kind::Error);
    EXPECT_EQ(data->child(0)->text(0), QStringLiteral("FileSystem - No medium found"));
    EXPECT_EQ(data->child(0)->data(0, FolderExplorer::ImageKeyRole), QStringLiteral("Error"));
    EXPECT_EQ(messages.last(), QString());

    fs->failing.clear();
    // Closing comes first because setExpanded(true) on an open node changes nothing and would
    // start no read. The pointer data stays valid, as a read replaces the children and not the
    // node.
    data->setExpanded(false);
    data->setExpanded(true);
    EXPECT_EQ(childTexts(data), QStringList{"music"});

    fs->failingChildren.insert(QStringLiteral("/b"), QStringLiteral("Permission denied"));
    fs->failingChildren.insert(QStringLiteral("/home"), QStringLiteral("I/O error"));
    node("/")->setExpanded(true);
    // The first failing child in order, /b, carries the error in its text. /home fails too and
    // gets no node, while /mnt after it is still listed.
    EXPECT_EQ(childTexts(node("/")), (QStringList{".hidden", "A", "b (FileSystem - Permission denied)", "mnt"}));
}

TEST_F(FolderTree, AnErrorNodeReadAgainNestsAnErrorNodeAndNeverListsTheRoot)
{
    fs->failing.insert(QStringLiteral("/mnt/data"), QStringLiteral("No medium found"));
    create();
    node("/mnt/data")->setExpanded(true);
    QTreeWidgetItem* error = node("/mnt/data")->child(0);
    ASSERT_EQ(FolderExplorer::kindOf(error), Kind::Error);
    // From here on the record holds just the reads that the error node causes. Such a node stands
    // for no folder, and an empty path must not reach listSubFolders.
    fs->listed.clear();

    tree.setCurrentItem(error);
    release(); // a double click on it
    release();
    EXPECT_FALSE(fs->listed.contains(QString()));
    ASSERT_EQ(error->childCount(), 1);
    EXPECT_EQ(FolderExplorer::kindOf(error->child(0)), Kind::Error);
    // The expected text is built from the platform's message for ENOENT, so the test does not
    // depend on its wording or language.
    EXPECT_EQ(error->child(0)->text(0),
              QStringLiteral("FileSystem - ") + QString::fromLocal8Bit(std::strerror(ENOENT)));

    explorer.refreshSelectedFolder();
    EXPECT_FALSE(fs->listed.contains(QString()));
    // The refresh replaces the nested node, so repeated reads do not pile up children.
    ASSERT_EQ(error->childCount(), 1);
    EXPECT_EQ(FolderExplorer::kindOf(error->child(0)), Kind::Error);
}

TEST_F(FolderTree, AHeldSpaceChoosesTheFolderOnce)
{
    create(QStringLiteral("/mnt/data/music"));
    space();
    EXPECT_EQ(clicks, 1);
    // These releases carry the auto-repeat flag and are ignored, so the count stays at 1.
    for (int i = 0; i < 5; ++i)
        space(true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(FolderTree, ClickRecognition)
{
    enum Step { Release, Expand, Fire, Space };
    // A release starts a wait, and the click counts when the timer fires undisturbed. A node
    // opened in between, or a second release, ends the wait without a click. A third release
    // starts afresh, which is why the last case counts one.
    const struct {
        const char* name;
        std::vector<Step> steps;
        int clicks;
    } cases[] = {
        {"single click", {Release, Fire}, 1},
        {"click that opened a node", {Release, Expand, Fire}, 0},
        {"double click", {Release, Release, Fire}, 0},
        {"space key", {Space}, 1},
        {"click after a double click", {Release, Release, Release, Fire}, 1},
    };
    for (const auto& c : cases) {
        // Each case starts from a new tree with /mnt/data as the current item. clicks is reset
        // afterwards, so a case counts its own clicks alone.
        create(QStringLiteral("/mnt/data"));
        clicks = 0;
        for (Step step : c.steps) {
            if (step == Release)
                release();
            else if (step == Expand)
                node("/")->setExpanded(true);
            else if (step == Fire)
                fireTimer();
            else
                space();
        }
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The space case has no Fire step, so for it this also shows that the key leaves no wait
        // behind.
        EXPECT_FALSE(timer.isActive()) << c.name;
    }

    // The double click read the selected node.
    create(QStringLiteral("/mnt/data"));
    release();
    release();
    EXPECT_EQ(childTexts(node("/mnt/data")), QStringList{"music"});

    // Without a timer the tree's own click chooses at once and releases are ignored.
    create(QStringLiteral("/mnt/data"), false);
    clicks = 0;
    release();
    EXPECT_EQ(clicks, 0);
    // Emitted by hand, since without a timer these signals are what the explorer goes by.
    emit tree.itemClicked(node("/mnt/data"), 0);
    EXPECT_EQ(clicks, 1);
    emit tree.itemDoubleClicked(node("/mnt/data"), 0);
    EXPECT_EQ(clicks, 1);
    // The double click read the sub-folders but did not choose the folder a second time.
    EXPECT_EQ(childTexts(node("/mnt/data")), QStringList{"music"});
}

TEST_F(FolderTree, CreateOpensThePathDownToItsFolder)
{
    // The trailing slash is dropped on the way: neither the node's key nor Path has it.
    create(QStringLiteral("/mnt/data/music/rock/"));
    QTreeWidgetItem* rock = node("/mnt/data/music/rock");
    ASSERT_TRUE(rock);
    EXPECT_EQ(tree.currentItem(), rock);
    EXPECT_TRUE(rock->isExpanded());
    EXPECT_EQ(childTexts(rock), QStringList{"live"});
    EXPECT_TRUE(node("/mnt/data/music")->isExpanded());
    EXPECT_TRUE(node("/mnt/data")->isExpanded());
    EXPECT_FALSE(node("/")->isExpanded()); // the chain ends at the mount's own root
    EXPECT_EQ(explorer.Path(), QStringLiteral("/mnt/data/music/rock"));
    EXPECT_EQ(clicks, 0);

    // Reloading the drives rebuilds the tree and opens it again.
    explorer.reloadDrives();
    EXPECT_EQ(explorer.Path(), QStringLiteral("/mnt/data/music/rock"));

    create(QStringLiteral("/mnt/data"));
    EXPECT_EQ(tree.currentItem(), node("/mnt/data"));
    // A drive's root given as the start folder becomes current but stays closed, unlike rock
    // above.
    EXPECT_FALSE(node("/mnt/data")->isExpanded());

    // A path that leads to no folder leaves no node current, and Path is then empty.
    create(QStringLiteral("/nowhere"));
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_EQ(explorer.Path(), QString());
}

TEST_F(FolderTree, TheDocumentsFolderBelowItsDriveHasNoKeyButItsPath)
{
    create();
    node("/")->setExpanded(true);
    node("/home")->setExpanded(true);
    node("/home/u")->setExpanded(true);
    QTreeWidgetItem* u = node("/home/u");
    ASSERT_EQ(u->childCount(), 1);
    QTreeWidgetItem* deeper = u->child(0);
    EXPECT_EQ(deeper->text(0), QStringLiteral("Documents"));
    // A key belongs to one node, and My Documents took this path when the roots were built, so the
    // lookup gives the root. The deeper node goes without a key, yet Path still gives its folder.
    EXPECT_NE(node("/home/u/Documents"), deeper);
    EXPECT_EQ(node("/home/u/Documents"), tree.topLevelItem(0));
    tree.setCurrentItem(deeper);
    EXPECT_EQ(explorer.Path(), QStringLiteral("/home/u/Documents"));
    space();
    EXPECT_EQ(clicks, 1);

    // Removing the keyless copy leaves the root's key in place.
    tree.setCurrentItem(node("/home"));
    explorer.refreshSelectedFolder();
    EXPECT_EQ(node("/home/u/Documents"), tree.topLevelItem(0));
}

TEST_F(FolderTree, ChoosingAVanishedFolderRemovesItsNode)
{
    create();
    node("/")->setExpanded(true);
    // The folder vanishes after its node was made. The explorer finds out when the node is chosen,
    // and then removes it instead of reporting a click.
    fs->folders.remove(QStringLiteral("/b"));
    tree.setCurrentItem(node("/b"));
    space();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(node("/b"), nullptr);
    EXPECT_EQ(tree.currentItem(), nullptr);
    EXPECT_EQ(childTexts(node("/")), (QStringList{".hidden", "A", "home", "mnt"}));

    // A drive that is no longer mounted loses its root; one that is still there gets its text again.
    fs->folders.remove(QStringLiteral("/media/u/STICK"));
    // The drive stays in driveList, so getDrive answers Unavailable and not Other.
    fs->unmounted.insert(QStringLiteral("/media/u/STICK"));
    tree.setCurrentItem(node("/media/u/STICK"));
    space();
    EXPECT_EQ(node("/media/u/STICK"), nullptr);
    EXPECT_EQ(clicks, 0);

    // The folder is gone but getDrive still finds the drive, so the root stays and takes the new
    // label. The choice is refused all the same.
    fs->folders.remove(QStringLiteral("/mnt/data"));
    fs->labels.insert(QStringLiteral("/mnt/data"), QStringLiteral("Backup"));
    tree.setCurrentItem(node("/mnt/data"));
    space();
    ASSERT_TRUE(node("/mnt/data"));
    EXPECT_EQ(node("/mnt/data")->text(0), QStringLiteral("Backup (/mnt/data)"));
    EXPECT_EQ(clicks, 0);
}

TEST_F(FolderTree, AClickOnAFolderChoosesItWhateverOpenedTheTreeBefore)
{
    // The mouse clicks below need a window on screen, and the fixture's timer runs in real time
    // here.
    tree.resize(400, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));
    QString chosen;
    QObject::connect(&explorer, &FolderExplorer::NodeClick, [&] { chosen = explorer.Path(); });
    // Looks the node up by path for each click, because rebuilding the tree deletes the old items.
    // Scrolling brings the item into the viewport, where the click can hit it. chosen is emptied
    // before the click, so a match afterwards cannot stem from an earlier one.
    const auto clickOn = [&](const char* path) {
        QTreeWidgetItem* item = node(path);
        ASSERT_TRUE(item) << path;
        tree.scrollToItem(item);
        chosen.clear();
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    };

    // The start folder was opened by code.
    create(QStringLiteral("/mnt/data/music"));
    clickOn("/mnt/data/music/rock");
    // The choice comes when the timer fires and not with the click itself, so the event loop has
    // to run until then.
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == QLatin1String("/mnt/data/music/rock"); }))
        << "/mnt/data/music/rock: " << chosen.toStdString();

    // Opened with the Right key.
    tree.setFocus();
    // The key acts on the current item, which is rock after the click above.
    QTest::keyClick(&tree, Qt::Key_Right);
    ASSERT_TRUE(node("/mnt/data/music/rock")->isExpanded());
    clickOn("/mnt/data/music/rock/live");
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == QLatin1String("/mnt/data/music/rock/live"); }))
        << "/mnt/data/music/rock/live: " << chosen.toStdString();

    // Rebuilt by the refresh of every drive, and by the refresh of the selected folder.
    explorer.reloadDrives();
    clickOn("/mnt/data/music");
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == QLatin1String("/mnt/data/music"); }))
        << "/mnt/data/music: " << chosen.toStdString();
    explorer.refreshSelectedFolder();
    clickOn("/mnt/data/music/rock");
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == QLatin1String("/mnt/data/music/rock"); }))
        << "/mnt/data/music/rock: " << chosen.toStdString();

    // A click on a node's arrow only opens it.
    const int before = clicks;
    QTreeWidgetItem* root = node("/");
    ASSERT_TRUE(root);
    tree.scrollToItem(root);
    const QRect label = tree.visualItemRect(root);
    // Half an indentation to the left of the label lies the middle of the arrow.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {},
                      QPoint(label.left() - tree.indentation() / 2, label.center().y()));
    ASSERT_TRUE(root->isExpanded());
    // Once the timer is idle, a click that was still pending would have been counted, so the
    // comparison below is final.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }));
    EXPECT_EQ(clicks, before);
    // The next click on a folder below it counts.
    clickOn("/home");
    EXPECT_TRUE(QTest::qWaitFor([&] { return chosen == QLatin1String("/home"); })) << "/home: " << chosen.toStdString();
}
