/*
 * Drives the batch dialog over a small tree of generated MP3 files and reads the outcome back from
 * its result tree. A run is started by calling cmdOk_Click directly; it has finished when the call
 * returns, so the tests look at the nodes straight away. Each file becomes a node under the "Ok"
 * or "Error" root with its message as a child. Other tests cover the opening state, the private
 * list of formats, closing in the middle of a run, and the tags shown for a clicked node.
 */
#include "batch/frmBatch.h"
#include "BatchFixture.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Adds the dialog and its controls to the batch fixture. The base constructor has set the program
// folder and the change manager by the time the dialog member is built.
class BatchDialog : public BatchFixture {
protected:
    void SetUp() override
    {
        // Two names contain " - " and fit the formats used below; "bad" has no such separator and
        // must fail to parse. The file in "sub" shows whether a run goes into sub folders.
        mp3("A - 01.Song1.mp3");
        mp3("bad.mp3");
        mp3("sub/B - 02.Song2.mp3");
        txtPath->setText(root());
    }

    // "node text > message" below a root, the node's path relative to the tree.
    QStringList below(const QString& rootText) const
    {
        // A node's text starts with the full path, so the root's length plus one for the slash is
        // cut off. A node without exactly one child gives "?", which makes a missing or doubled
        // message fail the comparison.
        QStringList texts;
        for (int i = 0; i < trvFiles->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* top = trvFiles->topLevelItem(i);
            if (top->text(0) != rootText)
                continue;
            for (int j = 0; j < top->childCount(); ++j) {
                const QTreeWidgetItem* node = top->child(j);
                texts << node->text(0).mid(root().size() + 1) + QStringLiteral(" > ") +
                             (node->childCount() == 1 ? node->child(0)->text(0) : QStringLiteral("?"));
            }
        }
        return texts;
    }

    // Must stay ahead of the pointers below: members are initialised in the order of declaration,
    // and each pointer is looked up in the finished dialog.
    frmBatch dialog;
    QComboBox* cmbFormat = dialog.findChild<QComboBox*>(QStringLiteral("cmbFormat"));
    QLineEdit* txtPath = dialog.findChild<QLineEdit*>(QStringLiteral("txtPath"));
    QTreeWidget* trvFiles = dialog.findChild<QTreeWidget*>(QStringLiteral("trvFiles"));
    QCheckBox* chkTestMode = dialog.findChild<QCheckBox*>(QStringLiteral("chkTestMode"));
    QPushButton* cmdOk = dialog.findChild<QPushButton*>(QStringLiteral("cmdOk"));
};

TEST_F(BatchDialog, OpensWithTheBuiltInFormatsTheProgramFolderAndTheDefaultTab)
{
    // A second dialog is needed here, since SetUp has already changed the path box of the member
    // one.
    frmBatch fresh;
    EXPECT_EQ(fresh.windowTitle(), QStringLiteral("Retrieve Tag information from the file name"));
    EXPECT_EQ(fresh.findChild<QLineEdit*>(QStringLiteral("txtPath"))->text(), AppPaths::programFolder());
    EXPECT_FALSE(fresh.findChild<QPushButton*>(QStringLiteral("cmdChoosePath"))->isEnabled());
    auto* tabs = fresh.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Default Tag"));
    EXPECT_TRUE(fresh.findChild<QCheckBox*>(QStringLiteral("chkTestMode"))->isChecked());
    EXPECT_FALSE(fresh.findChild<QCheckBox*>(QStringLiteral("chkOverwrite"))->isChecked());
    auto* tree = fresh.findChild<QTreeWidget*>(QStringLiteral("trvFiles"));
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Ok"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Error"));
}

TEST_F(BatchDialog, ATestRunListsEveryFileWithItsMessageUnderExpandedRoots)
{
    // For "A - 01.Song1" this format gives A, 01 and Song1; "bad" has none of its separators and
    // lands under "Error".
    selectFormat(cmbFormat, QStringLiteral("Ar - Tr.Ti"));
    dialog.cmdOk_Click();
    EXPECT_EQ(below(QStringLiteral("Ok")), QStringList({"A - 01.Song1.mp3 > Testmode: Don't write Tag.",
                                                        "sub/B - 02.Song2.mp3 > Testmode: Don't write Tag."}));
    EXPECT_EQ(below(QStringLiteral("Error")),
              QStringList({"bad.mp3 > Parsing error: Filename doesn't match with the format."}));
    EXPECT_TRUE(trvFiles->topLevelItem(0)->isExpanded());
    EXPECT_TRUE(trvFiles->topLevelItem(1)->isExpanded());
    EXPECT_TRUE(cmdOk->isEnabled());
    // Null means that no override cursor is left on the application's stack, so a wait cursor set
    // for the run would have been restored.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(BatchDialog, AFormatOfTheSharedListIsNotOffered)
{
    // Puts a list with a fourth format under the change manager, attached by an observer with the
    // format editor's key. The dialog must still offer just the three built-in ones.
    std::shared_ptr<TagFormats> shared;
    modTagFormat::LoadDefaultTagFormats(shared);
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTitleItem().get());
    shared->Add(format);
    FormatEditorStandIn editor;
    shared->Attach(&editor);
    frmBatch fresh;
    auto* box = fresh.findChild<QComboBox*>(QStringLiteral("cmbFormat"));
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), QStringLiteral("Ar - Al - Tr.Ti"));
    EXPECT_EQ(box->itemText(1), QStringLiteral("Ar - Ti"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("Ar - Tr.Ti"));
    // The observer was attached by its address and dies with this test body, while the change
    // manager lives until the fixture's destructor.
    shared->Detach(&editor);
}

TEST_F(BatchDialog, ClosingDuringARunStopsIt)
{
    selectFormat(cmbFormat, QStringLiteral("Ar - Ti"));
    dialog.show();
    bool closed = false;
    // The signal arrives while cmdOk_Click is still running, so reject() is called from inside the
    // run. A valid parent without a parent of its own is a root; this leaves out the message rows,
    // which are inserted below file nodes.
    QObject::connect(trvFiles->model(), &QAbstractItemModel::rowsInserted, &dialog, [&](const QModelIndex& parent) {
        // The first file node under a root: close as the user would.
        if (!closed && parent.isValid() && !parent.parent().isValid()) {
            closed = true;
            dialog.reject();
        }
    });
    dialog.cmdOk_Click();
    EXPECT_TRUE(closed);
    // Both songs fit "Ar - Ti", so a full run would list two nodes here. The file being handled at
    // the moment of closing still gets its message.
    EXPECT_EQ(below(QStringLiteral("Ok")), QStringList({"A - 01.Song1.mp3 > Testmode: Don't write Tag."}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.running());
    EXPECT_TRUE(cmdOk->isEnabled());
    EXPECT_TRUE(chkTestMode->isEnabled());
}

TEST_F(BatchDialog, ClickingAFileNodeShowsItsComputedAndPresentTags)
{
    // This format splits at " - " alone, so the track number stays in the title: "A - 01.Song1"
    // gives the artist "A" and the title "01.Song1".
    selectFormat(cmbFormat, QStringLiteral("Ar - Ti"));
    dialog.cmdOk_Click();
    QTreeWidgetItem* okRoot = trvFiles->topLevelItem(0);
    emit trvFiles->itemClicked(okRoot, 0); // a root does nothing
    emit trvFiles->itemClicked(okRoot->child(0), 0);
    auto* newTag = dialog.findChild<QWidget*>(QStringLiteral("ucNewTag"));
    EXPECT_EQ(newTag->findChild<QLineEdit*>(QStringLiteral("txtArtist"))->text(), QStringLiteral("A"));
    EXPECT_EQ(newTag->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text(), QStringLiteral("01.Song1"));
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

} // namespace
