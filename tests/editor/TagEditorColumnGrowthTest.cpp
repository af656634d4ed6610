// The page's columns after rows change under the user's eyes: a new text that no longer fits widens its
// column, and no column narrows.
#include "TagEditorFixture.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

namespace {

constexpr int kFileName = 1;
constexpr int kArtist = 3;

class TagEditorColumns : public TagEditorFixture {
protected:
    QList<int> widths() const
    {
        QList<int> all;
        for (int column = 0; column < list().columnCount(); ++column)
            all << list().columnWidth(column);
        return all;
    }
    // The cell shows its whole text: its column is as wide as a fit to contents would make it for the cell.
    bool fits(const QString& path, int column) const
    {
        QTreeWidgetItem* item = row(path);
        return item &&
               list().columnWidth(column) >= list().sizeHintForIndex(list().indexFromItem(item, column)).width();
    }
    // The column comes to fit the cell; it widens at the next turn of the event loop.
    bool widens(const QString& path, int column) const
    {
        return QTest::qWaitFor([&] { return fits(path, column); }, 5000);
    }
    // The text would not fit the column as it is: the step shows the fault.
    bool widerThan(const QString& text, int column) const
    {
        return list().fontMetrics().horizontalAdvance(text) > list().columnWidth(column);
    }
    void pressOk()
    {
        prompt.dialogs.push_back([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
            return dialog.result();
        });
    }
};

} // namespace

TEST_F(TagEditorColumns, ASaveARenameAndARunWidenTheColumnsTheirNewTextsNeedAndNarrowNone)
{
    const QString a = mp3("a.mp3", tagged("A long title that sets a width"));
    QString b = mp3("b.mp3", tagged("Beta", 2));
    Mp3Fixture::Recipe longest = tagged("Gamma with a title of thirty", 3);
    longest.tag.album = "An album with a long name, too";
    const QString c = mp3("c.mp3", longest);
    open();
    listFolder();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    QList<int> before = widths();
    const auto noneNarrower = [&](const char* step) {
        const QList<int> now = widths();
        for (int column = 0; column < now.size(); ++column)
            EXPECT_GE(now.at(column), before.at(column)) << step << ", column " << column;
        before = now;
    };

    // A save: a longer artist, a shorter title.
    ASSERT_TRUE(widerThan("Beta Crewe and the Long Names", kArtist));
    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    key(Qt::Key_A, Qt::ControlModifier);
    type("Short");
    QTest::mouseClick(field("txtArtist"), Qt::LeftButton);
    key(Qt::Key_A, Qt::ControlModifier);
    type("Beta Crewe and the Long Names");
    key(Qt::Key_Return);
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_TRUE(widens(a, kArtist));
    noneNarrower("save");

    // A rename from the tag.
    ASSERT_TRUE(widerThan("Beta Crewe and the Long Names - Record - 01.Short", kFileName));
    clickRow(a);
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    key(Qt::Key_N, Qt::AltModifier);
    const QString renamed = folder() + "/Beta Crewe and the Long Names - Record - 01.Short.mp3";
    ASSERT_TRUE(QFile::exists(renamed)) << lastMessage().first.toStdString();
    EXPECT_TRUE(widens(renamed, kFileName));
    noneNarrower("rename from the tag");

    // A rename in place.
    ASSERT_TRUE(widerThan("Beta, renamed in place to a name longer than all the others", kFileName));
    clickRow(b);
    key(Qt::Key_F2);
    type("Beta, renamed in place to a name longer than all the others");
    key(Qt::Key_Return);
    b = folder() + "/Beta, renamed in place to a name longer than all the others.mp3";
    ASSERT_TRUE(QFile::exists(b)) << lastMessage().first.toStdString();
    EXPECT_TRUE(widens(b, kFileName));
    noneNarrower("rename in place");

    // A run over several rows: c's new name is the longest of all.
    ASSERT_TRUE(widerThan("Band - An album with a long name, too - 03.Gamma with a title of thirty", kFileName));
    clickRow(b);
    clickRow(c, Qt::ControlModifier);
    pressOk();
    pressOk();
    press("tbrRename");
    ASSERT_TRUE(prompt.dialogs.empty());
    const QString run = folder() + "/Band - An album with a long name, too - 03.Gamma with a title of thirty.mp3";
    ASSERT_TRUE(QFile::exists(run));
    EXPECT_TRUE(widens(run, kFileName));
    noneNarrower("run");
}
