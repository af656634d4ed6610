/*
 * Checks the collector page, which hangs six category nodes under a base node in a keyed tree. The
 * nodes appear as soon as the page has both the tree and the base node, whichever is set first.
 * Other tests cover clearing either side, repeated and foreign nodes, the single announcement, the
 * module answers and the title's position.
 */
#include "shell/ucMP3Collector.h"

#include "RaisedError.h"
#include "ScriptedPrompt.h"
#include "shell/KeyedTree.h"

#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Lists the direct children's keys in display order, so one comparison covers both the keys and
// their sequence.
QStringList childKeys(const QTreeWidgetItem* node)
{
    QStringList keys;
    for (int i = 0; i < node->childCount(); ++i)
        keys.append(KeyedTree::keyOf(node->child(i)));
    return keys;
}

struct Collector : ::testing::Test {
    ucMP3Collector page;
    KeyedTree tree;
    // Needs the tree, so it is declared after it. Its key "x" becomes the prefix of the category
    // keys, as in "xAlbum".
    QTreeWidgetItem* base = tree.addNode(QString(), QStringLiteral("x"), QStringLiteral("Collection"));
};

} // namespace

TEST_F(Collector, TreeThenNodeHangsTheCategoriesUnderTheNode)
{
    page.setTreeView(&tree);
    // The tree alone adds nothing, since there is no node yet to hang the categories under.
    EXPECT_EQ(base->childCount(), 0);
    page.setBaseNode(base);

    EXPECT_EQ(childKeys(base),
              (QStringList{QStringLiteral("xAll"), QStringLiteral("xAlbum"), QStringLiteral("xArtist"),
                           QStringLiteral("xTitle"), QStringLiteral("xGenre"), QStringLiteral("xMedia")}));
    EXPECT_EQ(base->child(1)->text(0), QStringLiteral("Album"));
    EXPECT_EQ(tree.node(QStringLiteral("xAlbum")), base->child(1));
    // The images are registered in an order of their own, which differs from that of the nodes.
    EXPECT_EQ(tree.imageList().keys(),
              (QStringList{QStringLiteral("ucMP3CollectorMedia"), QStringLiteral("ucMP3CollectorArtist"),
                           QStringLiteral("ucMP3CollectorAlbum"), QStringLiteral("ucMP3CollectorTitle"),
                           QStringLiteral("ucMP3CollectorGenre"), QStringLiteral("ucMP3CollectorAll")}));
    EXPECT_FALSE(base->child(0)->icon(0).isNull());
    EXPECT_TRUE(base->isExpanded());
    EXPECT_EQ(page.BaseNode(), base);
}

TEST_F(Collector, NodeThenTreeAddsThemToo)
{
    page.setBaseNode(base);
    EXPECT_EQ(base->childCount(), 0);
    page.setTreeView(&tree);
    EXPECT_EQ(base->childCount(), 6);
}

TEST_F(Collector, ClearingEitherSideAddsNothing)
{
    page.setBaseNode(base);
    page.setTreeView(nullptr);
    // Taking the tree away does not forget the node, so setting the tree again is enough to add
    // the categories.
    EXPECT_EQ(page.BaseNode(), base);
    page.setTreeView(&tree);
    ASSERT_EQ(base->childCount(), 6);

    page.setBaseNode(nullptr);
    EXPECT_EQ(page.BaseNode(), nullptr);
    // Clearing the node leaves the categories already in the tree.
    EXPECT_EQ(base->childCount(), 6);
}

TEST_F(Collector, WritingBothAgainGivesTheDuplicateKeyFailure)
{
    page.setTreeView(&tree);
    page.setBaseNode(base);
    // Setting the same node again tries to add the same keys a second time. The failure leaves the
    // six existing nodes as they were.
    EXPECT_EQ(raisedBy([&] { page.setBaseNode(base); }).Number, KeyedTree::KeyNotUnique);
    EXPECT_EQ(base->childCount(), 6);
}

TEST_F(Collector, ANodeOutsideTheTreeIsRefused)
{
    QTreeWidgetItem stray(QStringList{QStringLiteral("stray")});
    page.setTreeView(&tree);
    // The stray item was never added to the tree, so it cannot be found there; the tree keeps its
    // single top-level node.
    EXPECT_EQ(raisedBy([&] { page.setBaseNode(&stray); }).Number, KeyedTree::ElementNotFound);
    EXPECT_EQ(tree.topLevelItemCount(), 1);
}

TEST_F(Collector, AnnouncesItselfOnce)
{
    QSignalSpy messages(&page, &ucMP3Collector::ShowMessage);
    page.Initialize();
    // The second call stays silent.
    page.Initialize();
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("MP3 Collector: Initializing..."));
}

TEST_F(Collector, AnswersTheModuleContract)
{
    IFrame& frame = page;
    EXPECT_EQ(frame.Key(), QStringLiteral("ucMP3Collector"));
    EXPECT_EQ(frame.AppTitle(), QStringLiteral("MP3 Collector"));
    EXPECT_EQ(frame.Version(), QStringLiteral("0.0.1"));
    EXPECT_FALSE(frame.AppImage().isNull());
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblHeaderTitle"))->text(), QStringLiteral("MP3 Collector"));
    EXPECT_EQ(raisedBy([&] { frame.BaseNodeText(); }).Number, ErrorNumbers::NotImplemented);

    // In place before the call, so it receives the message the page puts up.
    ScriptedPrompt prompts;
    frame.SelectedApplicationNode(base);
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].text, QStringLiteral("MP3 Collector\r\nNode 'Collection' selected."));
}

TEST_F(Collector, TheTitleStaysAtTheRightEdge)
{
    // Qt holds back resize events for hidden widgets, so the page is shown before it is resized.
    page.show();
    page.resize(900, 300);
    const QWidget* title = page.findChild<QWidget*>(QStringLiteral("picTitle"));
    // QRect::right() is left + width - 1, so a title flush with the edge ends at 899 for a width
    // of 900.
    EXPECT_EQ(title->geometry().right(), page.width() - 1);
    EXPECT_EQ(page.findChild<QWidget*>(QStringLiteral("frmDelimiter"))->width(), 900);
}
