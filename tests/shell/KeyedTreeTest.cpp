/*
 * Checks the tree's key index through its whole life: adding, looking up, moving, deleting and
 * clearing nodes. Keys must stay unique among living nodes, and a key becomes free again when its
 * node goes. Refused calls raise an AppError, which raisedBy catches so that its number can be
 * compared.
 */
#include "shell/KeyedTree.h"
#include "RaisedError.h"
#include "core/AppError.h"

#include <gtest/gtest.h>

TEST(KeyedTree, KeysAreUniqueAndNodesFoundByKey)
{
    KeyedTree tree;
    // The icon must be in the image list before a node names it; an unknown image key is refused
    // further down.
    tree.imageList().add(QStringLiteral("ucPlayer"), QIcon());
    QTreeWidgetItem* root = tree.addNode({}, QStringLiteral("ucAppInfo"), QStringLiteral("Tunewright"));
    QTreeWidgetItem* player =
        tree.addNode({}, QStringLiteral("ucPlayer"), QStringLiteral("Player"), QStringLiteral("ucPlayer"));
    // An empty key leaves the node out of the lookup, so several nodes may lack one; looking up an
    // empty key gives null.
    QTreeWidgetItem* loose = tree.addNode(QStringLiteral("ucPlayer"), {}, QStringLiteral("no key"));

    EXPECT_EQ(tree.node(QStringLiteral("ucAppInfo")), root);
    EXPECT_EQ(tree.node(QStringLiteral("ucPlayer")), player);
    EXPECT_EQ(tree.node(QStringLiteral("ucplayer")), nullptr) << "keys compare case-sensitively";
    EXPECT_EQ(tree.node({}), nullptr);
    EXPECT_EQ(KeyedTree::keyOf(player), QStringLiteral("ucPlayer"));
    EXPECT_EQ(KeyedTree::keyOf(loose), QString());
    EXPECT_EQ(loose->parent(), player);

    // 35602 stands for a key already in use, 35601 for a parent or image key that is not found.
    EXPECT_EQ(raisedBy([&] { tree.addNode({}, QStringLiteral("ucPlayer"), QStringLiteral("again")); }).Number, 35602);
    EXPECT_EQ(raisedBy([&] { tree.addNode(QStringLiteral("nope"), QStringLiteral("x"), QStringLiteral("x")); }).Number,
              35601);
    EXPECT_EQ(
        raisedBy([&] { tree.addNode({}, QStringLiteral("y"), QStringLiteral("y"), QStringLiteral("nope")); }).Number,
        35601);
    EXPECT_EQ(raisedBy([&] { tree.imageList().add(QStringLiteral("ucPlayer"), QIcon()); }).Number, 35602);
    EXPECT_EQ(tree.topLevelItemCount(), 2) << "a refused node is not added";
}

TEST(KeyedTree, MovingKeepsKeysAndRemovingFreesThem)
{
    KeyedTree tree;
    QTreeWidgetItem* root = tree.addNode({}, QStringLiteral("root"), QStringLiteral("Root"));
    QTreeWidgetItem* page = tree.addNode({}, QStringLiteral("page"), QStringLiteral("Page"));
    tree.addNode(QStringLiteral("page"), QStringLiteral("child"), QStringLiteral("Child"));

    // Moving takes the node out of its old place and puts it in again; neither its own key nor its
    // child's may be lost on the way.
    tree.setParentOf(page, root);
    EXPECT_EQ(page->parent(), root);
    EXPECT_EQ(tree.node(QStringLiteral("page")), page);
    ASSERT_NE(tree.node(QStringLiteral("child")), nullptr);
    EXPECT_EQ(tree.allNodes().size(), 3);

    // A plain delete has to release the keys of the whole branch, so "child" can be added again
    // although only "page" was deleted here.
    delete tree.node(QStringLiteral("page"));
    EXPECT_EQ(tree.node(QStringLiteral("page")), nullptr);
    EXPECT_EQ(tree.node(QStringLiteral("child")), nullptr);
    EXPECT_NO_THROW(tree.addNode({}, QStringLiteral("child"), QStringLiteral("Child again")));

    tree.clear();
    EXPECT_EQ(tree.node(QStringLiteral("root")), nullptr);
    EXPECT_NO_THROW(tree.addNode({}, QStringLiteral("root"), QStringLiteral("Root again")));
}
