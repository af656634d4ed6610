/*
 * Drives the batch list dialog through its own check boxes and buttons, then compares the rows
 * left, the stored entry count and the dialog result. Each row carries an integer tag and an icon
 * key, and the remove button picks rows by one or the other, depending on which boxes are ticked.
 * The other tests follow one dialog through a cancelled and an accepted showing, and read back the
 * caption settings.
 */
#include "editor/frmBatchView.h"

#include "browse/ListView.h"
#include "browse/ListViewItem.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

namespace {

// Five rows (tag, icon): (0, Ok), (1, Information), (0, Exclamation), (0, Critical), (1, Critical).
void fill(frmBatchView& view)
{
    ListView& list = *view.List();
    list.addColumnHeader(QStringLiteral("File"));
    const std::pair<int, QString> rows[] = {{0, frmBatchView::IconOkKey()},
                                            {1, frmBatchView::IconInformationKey()},
                                            {0, frmBatchView::IconExclamationKey()},
                                            {0, frmBatchView::IconCriticalKey()},
                                            {1, frmBatchView::IconCriticalKey()}};
    int number = 0;
    for (const auto& [tag, icon] : rows) {
        QTreeWidgetItem* row = list.addItem(QString(), QStringLiteral("row %1").arg(number++), icon);
        ListView::setTag(row, tag);
    }
    // The count is stored apart from the rows, so it is set here; the removal test then expects
    // the button to lower it too.
    view.setListNumEntries(list.count());
}

QStringList texts(const ListView& list)
{
    // Rows are numbered from 1, so the loop includes count() itself.
    QStringList result;
    for (int index = 1; index <= list.count(); ++index)
        result << list.row(index)->text(0);
    return result;
}

} // namespace

TEST(frmBatchView, RemoveEntriesDropsTheRowsTheTickedBoxesName)
{
    // Parsing takes the rows with tag 1 (1 and 4), warnings those with the Exclamation or Critical
    // icon (2, 3 and 4). Row 4 matches both, and row 1 with its Information icon survives warnings
    // alone.
    const struct {
        bool parsing, warnings;
        QStringList left;
    } cases[] = {
        {true, false, {"row 0", "row 2", "row 3"}},
        {true, true, {"row 0"}},
        {false, false, {"row 0", "row 1", "row 2", "row 3", "row 4"}},
        // Adjacent rows 2, 3 and 4 all go: the walk stays on a position after removing there.
        {false, true, {"row 0", "row 1"}},
    };
    for (const auto& c : cases) {
        frmBatchView view;
        fill(view);
        view.findChild<QCheckBox*>(QStringLiteral("chkRemoveParsingErrors"))->setChecked(c.parsing);
        view.findChild<QCheckBox*>(QStringLiteral("chkRemoveWarningsErrors"))->setChecked(c.warnings);
        view.findChild<QPushButton*>(QStringLiteral("cmdRemoveErrors"))->click();
        EXPECT_EQ(texts(*view.List()), c.left) << c.parsing << c.warnings;
        EXPECT_EQ(view.ListNumEntries(), c.left.size());
    }
}

TEST(frmBatchView, CancelIsTheDefaultAndOnlyOkSetsOkPressed)
{
    frmBatchView view;
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Batch"));
    // isVisibleTo asks whether the frame would show along with the dialog; isVisible would be
    // false for any child before show().
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("frmRemove"))->isVisibleTo(&view));
    auto* ok = view.findChild<QPushButton*>(QStringLiteral("cmdOk"));
    auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    EXPECT_TRUE(cancel->isDefault());
    EXPECT_FALSE(ok->isDefault());

    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // Return goes to the dialog's default button, so this rejects through Cancel.
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(view.result(), QDialog::Rejected);
    EXPECT_FALSE(view.OkPressed());

    // Shown again as the result view, with Ok alone.
    view.showOkButtonOnly(true);
    view.show();
    EXPECT_FALSE(cancel->isVisible());
    ok->click();
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_TRUE(view.OkPressed());
}

TEST(frmBatchView, TheCaptionAndCountReadBack)
{
    frmBatchView view;
    view.setListCaption(QStringLiteral("Results:"));
    view.setListNumEntries(7);
    EXPECT_EQ(view.ListCaption(), QStringLiteral("Results:"));
    EXPECT_EQ(view.ListNumEntries(), 7);
    view.setShowListCaptionIcon(false);
    EXPECT_FALSE(view.ShowListCaptionIcon());
    EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("imgMain"))->isVisibleTo(&view));
}
