/*
 * Drives the tag editor page's runs over several files (generate, remove, delete, rename, number
 * and save) and compares what they report with what they leave on disk. A test makes its files,
 * opens and lists the folder, selects rows, and queues one handler for each window it expects
 * before it starts the run. As the run shows a window, the handler takes a snapshot of it and
 * presses a button, so a whole run finishes inside one call. The test then reads the snapshots,
 * the status messages, the rows of the list and the bytes of the files. The last tests do this as
 * an ordinary user, to meet files the user may not write.
 */
#include "OrdinaryUser.h"
#include "TagEditorFixture.h"
#include "browse/MP3List.h"
#include "browse/ucPanel.h"
#include "editor/frmBatchView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QTest>
#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What one showing of a batch view held when it was shown.
struct Shown {
    // Plain copies, not pointers into the dialog, so the tests can look at them after the run is
    // over.
    QString caption, text;
    QStringList headers;
    QList<QStringList> rows; // text and sub-items
    QStringList icons;
    // Has the same shape as rows: red[r][c] tells the colour of the cell rows[r][c].
    QList<QList<bool>> red; // per row, per column
    // The count the view itself reports, kept apart from rows.size().
    int entries = 0;
    bool cancelVisible = false;
    // True when the dialog had a parent widget. The result windows differ in this: Generate's has
    // none, Remove's has one.
    bool owned = false;
};

// Copies a batch view into a Shown. The dialog must be a frmBatchView, since the cast is not
// checked at run time. List rows and header texts count from 1 here, while the cells of a row
// count from 0.
Shown capture(QDialog& dialog)
{
    auto& view = static_cast<frmBatchView&>(dialog);
    Shown shown;
    shown.caption = view.windowTitle();
    shown.text = view.ListCaption();
    ListView& list = *view.List();
    for (int column = 0; column < list.columnHeaderCount(); ++column)
        shown.headers << list.columnHeaderText(column + 1);
    for (int index = 1; index <= list.count(); ++index) {
        QTreeWidgetItem* row = list.row(index);
        QStringList cells;
        QList<bool> red;
        for (int column = 0; column < list.columnHeaderCount(); ++column) {
            cells << row->text(column);
            // Only pure red counts. A cell with no colour of its own gives a default brush, which
            // is black, and so reads as false.
            red << (row->foreground(column).color() == QColor(Qt::red));
        }
        shown.rows << cells;
        shown.red << red;
        shown.icons << ListView::smallIcon(row);
    }
    shown.entries = view.ListNumEntries();
    // isHidden() tells whether the button itself was hidden. isVisible() would also be false for a
    // button whose dialog is not on the screen.
    shown.cancelVisible = !view.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isHidden();
    shown.owned = view.parentWidget() != nullptr;
    return shown;
}

class TagEditorRuns : public TagEditorFixture {
protected:
    // Scripts the next batch view: records it, lets `act` work on it, then presses Ok or Cancel.
    void expectView(bool ok, std::function<void(frmBatchView&)> act = {})
    {
        // Copies ok and act into the handler, because it runs later, when the page shows its
        // dialog, and the arguments of expectView are gone by then. Handlers are queued, so two
        // calls script the question first and the result second.
        prompt.dialogs.push_back([this, ok, act](QDialog& dialog) {
            if (act)
                act(static_cast<frmBatchView&>(dialog));
            // Taken after act, so the snapshot holds what act changed (no entries once it has
            // removed the rows), and before the click that ends the dialog.
            shown.push_back(capture(dialog));
            dialog.findChild<QPushButton*>(ok ? QStringLiteral("cmdOk") : QStringLiteral("cmdCancel"))->click();
            return dialog.result();
        });
    }
    // Finds a check box of the page by its object name; a name the page does not have gives null.
    QCheckBox* box(const char* name) const { return page->findChild<QCheckBox*>(QLatin1String(name)); }
    // Starts a run as an ordinary user (the user "nobody"); with `views`, Ok in its question and its result.
    void startAsOrdinaryUser(bool views, const std::function<void()>& start)
    {
        // Drops what earlier steps left, so the caller can count the windows and search the
        // messages of this run alone.
        shown.clear();
        messages.clear();
        if (views) {
            expectView(true);
            expectView(true);
        }
        // Has to be a named object: it then lives until the function returns and so covers
        // start(). An unnamed temporary would be destroyed before the run began.
        const OrdinaryUser acting;
        start();
    }
    // The user's choice of that entry in the list's context menu, opened on the row of the file.
    void chooseFromRowMenu(const char* entry, const QString& on)
    {
        // Queued before the click, because the menu opens and takes its answer while the mouse
        // events are being handled. An entry still in the queue afterwards means that no menu
        // asked for it.
        prompt.menuChoices.push_back(QString::fromLatin1(entry));
        const QPoint at = list().visualItemRect(row(on)).center();
        QTest::mousePress(list().viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, at);
        EXPECT_TRUE(prompt.menuChoices.empty()) << "the context menu did not open";
    }

    // In the order the windows came: for a confirmed run, 0 is the question and 1 the result. A
    // test with several runs has to clear it between them, or the indexes point at an older run.
    std::vector<Shown> shown;
};

} // namespace

// Cancels the question of four runs in turn, over the same two files. Each must leave the bytes
// alone, say that it was cancelled, enable the list again and still remember the size the user
// gave the window.
TEST_F(TagEditorRuns, CancelInAnyConfirmationTouchesNoFileAndKeepsTheWindowSize)
{
    const QString a = mp3("Band - Alpha.mp3", tagged("Alpha"));
    const QString b = mp3("Band - Beta.mp3", tagged("Beta"));
    open();
    listFolder();
    const auto beforeA = bytes(a);
    const auto beforeB = bytes(b);
    // Pointers to the page's methods, so one loop body can start each run; the text only labels a
    // failure.
    const std::pair<const char*, void (ucTagEditor::*)()> runs[] = {{"generate", &ucTagEditor::GenerateTags},
                                                                    {"remove", &ucTagEditor::RemoveTags},
                                                                    {"delete", &ucTagEditor::DeleteFiles},
                                                                    {"rename", &ucTagEditor::RenameFiles}};
    for (const auto& [button, run] : runs) {
        click({a, b});
        // Resizes before Cancel is pressed, as a user would, so that the size checks below have a
        // new value to find.
        expectView(false, [](frmBatchView& view) { view.resize(600, 300); });
        messages.clear();
        (page->*run)();
        // One window only: after Cancel no result window follows. It is an ASSERT because the next
        // lines index shown[0].
        ASSERT_EQ(shown.size(), 1u) << button;
        EXPECT_EQ(shown[0].entries, 2) << button;
        EXPECT_TRUE(shown[0].cancelVisible);
        EXPECT_TRUE(messages.contains(qMakePair(QStringLiteral("Operation cancelled."), 1))) << button;
        EXPECT_EQ(bytes(a), beforeA);
        EXPECT_EQ(bytes(b), beforeB);
        // The page keeps the size in fifteenths of a pixel: 600 by 300 pixels are stored as 9000
        // by 4500.
        EXPECT_EQ(page->batchWidth(), 600 * 15);
        EXPECT_EQ(page->batchHeight(), 300 * 15);
        EXPECT_TRUE(list().isEnabled());
        shown.clear();
    }
}

// Runs Generate over a tagged and an untagged file, and follows the values from the question
// through the result window to the tags on disk.
TEST_F(TagEditorRuns, GenerateShowsWhatChangesInRedAndWritesOnlyTheFourFields)
{
    // The name "Band - Song" gives artist Band and title Song, so the artist differs from the tag,
    // the title agrees, and the album X has nothing to replace it.
    Mp3Fixture::Recipe old = tagged("Song", 0);
    old.tag.artist = "Old";
    old.tag.album = "X";
    const QString a = mp3("Band - Song.mp3", old);
    const QString plain = mp3("Other - Tune.mp3", untagged());
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti": no album in the name
    // The object names run from chkOverwrite0 to chkOverwrite6. The temporary byte array holding a
    // name lives until the end of the statement, long enough for the lookup.
    for (int index = 0; index < 7; ++index)
        box(QStringLiteral("chkOverwrite%1").arg(index).toLatin1().constData())->setChecked(true);
    box("chkOverwriteEmpty")->setChecked(false);
    click({a, plain});
    expectView(true);
    expectView(true);
    page->GenerateTags();
    ASSERT_EQ(shown.size(), 2u);
    const Shown& confirm = shown[0];
    EXPECT_EQ(confirm.caption, "Generate Tags");
    EXPECT_EQ(confirm.text, "Are you sure you want to GENERATE NEW TAGs for the following files?");
    // Column 0 is the result, 1 to 4 the old artist, title, album and track, 5 to 8 the new ones
    // in the same order, 9 the file name and 10 the path.
    EXPECT_EQ(confirm.headers.size(), 11);
    ASSERT_EQ(confirm.rows.size(), 2);
    // Artist Old -> Band: new value red; Album X -> "": both red; the title stays.
    EXPECT_EQ(confirm.rows[0].mid(0, 9), QStringList({"Ok", "Old", "Song", "X", "0", "Band", "Song", "", "0"}));
    // A replaced value marks only its new cell (5, not 1). A value that is lost marks its old cell
    // (3) as well as the empty new one (7).
    EXPECT_TRUE(confirm.red[0][5]);
    EXPECT_FALSE(confirm.red[0][1]);
    EXPECT_TRUE(confirm.red[0][3]);
    EXPECT_TRUE(confirm.red[0][7]);
    EXPECT_FALSE(confirm.red[0][6]);
    EXPECT_EQ(confirm.icons[0], "Exclamation");
    // No tag: old columns empty, nothing red.
    EXPECT_EQ(confirm.rows[1].mid(0, 9), QStringList({"Ok", "", "", "", "", "Other", "Tune", "", "0"}));
    // With no old tag there is nothing to lose or replace, so the row has no red cell and gets the
    // milder icon.
    EXPECT_FALSE(confirm.red[1].contains(true));
    EXPECT_EQ(confirm.icons[1], "Information");
    EXPECT_EQ(confirm.rows[0][9], "Band - Song.mp3");
    EXPECT_EQ(confirm.rows[0][10], folder() + "/");

    const Shown& result = shown[1];
    EXPECT_EQ(result.caption, "Generate Tags");
    EXPECT_EQ(result.text, "Results.");
    EXPECT_FALSE(result.cancelVisible);
    EXPECT_FALSE(result.owned);
    EXPECT_EQ(result.icons, QStringList({"Ok", "Ok"}));
    // After the run the new artist is no longer marked, but the old album still is, because that
    // value was lost.
    EXPECT_FALSE(result.red[0][5]);
    EXPECT_TRUE(result.red[0][3]);
    EXPECT_TRUE(messages.contains(qMakePair(QStringLiteral("Operation finished."), 1)));

    // Reads the file again instead of trusting the window. Year, comment and genre are not among
    // the generated fields and must keep the values of the fixture.
    const auto tag = readBack(a);
    EXPECT_EQ(tag->Artist(), "Band");
    EXPECT_EQ(tag->Album(), "");
    EXPECT_EQ(tag->Year(), "1999");
    EXPECT_EQ(tag->Comment(), "Note");
    EXPECT_EQ(tag->Genre(), 12);
    fennick::EID3TagConstants type{};
    const auto fresh = readBack(plain, &type);
    // The file had no tag before, so the run must have added one. Its genre is 255, while the file
    // that already had a tag keeps its 12.
    EXPECT_EQ(type, fennick::ID3V1);
    EXPECT_EQ(fresh->Artist(), "Other");
    EXPECT_EQ(fresh->Genre(), 255);
}

// A file of mode 0444 is made writable and tagged, and its row says so, while the row of the
// ordinary file beside it reads plain Ok.
TEST_F(TagEditorRuns, GenerateOnAReadOnlyFileClearsTheFlagAndSaysSo)
{
    const QString a = mp3("Band - Song.mp3", untagged());
    const QString b = mp3("Band - Other.mp3", untagged());
    ::chmod(QFile::encodeName(a).constData(), 0444);
    open();
    listFolder();
    chooseFormat(1);
    click({a, b});
    expectView(true);
    expectView(true);
    page->GenerateTags();
    ASSERT_EQ(shown.size(), 2u);
    // Finds the row by its file name, so the test does not depend on the order of the list. With
    // two rows, 1 - song is the other one.
    const int song = shown[1].rows[0][9] == "Band - Song.mp3" ? 0 : 1;
    EXPECT_EQ(shown[1].rows[song][0], "read-only flag removed. ");
    EXPECT_EQ(shown[1].icons[song], "Ok");
    EXPECT_EQ(shown[1].rows[1 - song][0], "Ok");
    // Only the owner's write bit is added: 0444 becomes 0644, not 0666.
    EXPECT_EQ(modeOf(a), 0644u);
    EXPECT_EQ(readBack(a)->Title(), "Song");
}

// A link that may have been planted by the time the run writes (another user's, in a folder others may write):
// its write fails, and the files after it are still tagged.
TEST_F(TagEditorRuns, GenerateGoesOnPastARowItCannotWrite)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another owner needs root";
    // Lies in the settings folder, so the listing of the music folder shows the link but not the
    // file it leads to.
    const std::string target = settings.file("target.mp3");
    Mp3Fixture::write(target, untagged());
    // Only builds the path. The link itself takes this name in the next line.
    const QString a = QString::fromStdString(music.file("Band - Alpha.mp3"));
    std::filesystem::create_symlink(target, a.toStdString());
    const QString b = mp3("Band - Beta.mp3", untagged());
    open();
    listFolder();
    chooseFormat(1);
    clickRow(a);
    clickRow(b, Qt::ControlModifier);
    // Sticky and writable by everyone, as /tmp is. This and the change of owner come after the
    // listing and the clicks, so that only the run meets them.
    ASSERT_EQ(::chmod(music.path().c_str(), 01777), 0);
    // lchown changes the link itself; chown would follow it and give away the target. The id only
    // has to differ from that of root, who runs this test.
    ASSERT_EQ(::lchown(a.toStdString().c_str(), 4242, 4242), 0);
    expectView(true);
    expectView(true);
    press("tbrParse");
    ASSERT_EQ(shown.size(), 2u);
    // The failed row comes first, so the Ok after it shows that the run did not stop there.
    EXPECT_EQ(shown[1].icons, QStringList({"Critical", "Ok"}));
    EXPECT_EQ(readBack(b)->Title(), "Beta");
}

// Neither name has the " - " that the format needs, so both rows are errors. Once cmdRemoveErrors
// has taken them out, pressing Ok must end in a message and not in a result window.
TEST_F(TagEditorRuns, GenerateWithEveryRowRemovedProcessesNothing)
{
    const QString a = mp3("NoDelimiter.mp3", untagged());
    const QString b = mp3("AlsoNone.mp3", untagged());
    open();
    listFolder();
    chooseFormat(1);
    click({a, b});
    expectView(true, [](frmBatchView& view) {
        EXPECT_EQ(view.ListNumEntries(), 2);
        // Both rows carry errors here; the tag of 1 is checked on the first of them before the
        // button removes them.
        EXPECT_EQ(ListView::tag(view.List()->row(1)).toInt(), 1);
        view.findChild<QPushButton*>(QStringLiteral("cmdRemoveErrors"))->click();
    });
    page->GenerateTags();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].entries, 0);
    // The second number of a message is 2 here, but 1 for "Operation cancelled." and "Operation
    // finished.".
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("No files to process."), 2));
    EXPECT_TRUE(prompt.dialogs.empty());
}

// Removes the tag of one file and finds none in the other. The run has to report both, each with
// its own text and icon.
TEST_F(TagEditorRuns, RemoveReportsEachFileAndLeavesTheListEnabled)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString plain = mp3("b.mp3", untagged());
    open();
    listFolder();
    // Measured before the run, because the check at the end expects the file to be exactly one
    // ID3v1 tag, 128 bytes, shorter.
    const size_t size = bytes(a).size();
    click({a, plain});
    expectView(true);
    expectView(true);
    page->RemoveTags();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Removing Tags");
    EXPECT_EQ(shown[0].headers, QStringList({"File Name", "Path"}));
    EXPECT_EQ(shown[0].rows[0], QStringList({"a.mp3", folder() + "/"}));
    const Shown& result = shown[1];
    EXPECT_EQ(result.caption, "Removing Tags result");
    EXPECT_EQ(result.text, "Results:");
    // The result puts its text in front, so the file name moves from column 0 in the question to
    // column 1 here.
    EXPECT_EQ(result.headers, QStringList({"Result", "File", "Path"}));
    ASSERT_EQ(result.rows.size(), 2);
    EXPECT_EQ(result.rows[0], QStringList({"0, Tag removed., ", "a.mp3", folder() + "/"}));
    // A missing tag is a remark, not a failure of the run: the text names the full path, and the
    // icon is Exclamation where a real error gives Critical.
    EXPECT_EQ(result.rows[1][0],
              "0, Removing Tag, Tag not removed. 0, RemoveTag, '" + plain + "': The file has no ID3v1x tag.");
    EXPECT_EQ(result.icons, QStringList({"Ok", "Exclamation"}));
    EXPECT_FALSE(result.cancelVisible);
    // This result window has the page's side as its parent, unlike the one Generate shows.
    EXPECT_TRUE(result.owned);
    EXPECT_EQ(bytes(a).size(), size - 128);
    EXPECT_TRUE(list().isEnabled());
}

// The first two files sit in adjacent rows. A walk by index that removed row 1 and went on to row
// 2 would pass over the file that had just moved up.
TEST_F(TagEditorRuns, DeleteTakesAdjacentRowsAndKeepsAReadOnlyFile)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString locked = mp3("c.mp3", tagged("Gamma"));
    // Not selected, so it must survive the run; it shows that only the chosen rows are deleted.
    const QString kept = mp3("d.mp3", tagged("Delta"));
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    open();
    listFolder();
    click({a, b, locked});
    expectView(true);
    expectView(true);
    page->DeleteFiles();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, "Deleting Files");
    const Shown& result = shown[1];
    EXPECT_EQ(result.caption, "Deleting Files result");
    ASSERT_EQ(result.rows.size(), 3);
    EXPECT_EQ(result.rows[0], QStringList({"0, File deleted., ", "a.mp3", folder() + "/"}));
    EXPECT_EQ(result.rows[1][0], "0, File deleted., ");
    EXPECT_EQ(result.icons, QStringList({"Ok", "Ok", "Critical"}));
    // The refusal comes from the page. The system would let the file go, since deleting asks for
    // write permission on the folder and not on the file.
    EXPECT_TRUE(result.rows[2][0].contains("ucTagEditor::DeleteFile")) << result.rows[2][0].toStdString();
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(b));
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_TRUE(QFile::exists(kept));
    // Four rows were listed and two files deleted, so the locked file and the one never selected
    // remain.
    EXPECT_EQ(list().count(), 2);
    EXPECT_NE(row(locked), nullptr);
    EXPECT_TRUE(list().isEnabled());
}

// Mixes a chain, a clash and an untagged file in one run. No file may be lost or overwritten,
// whatever order the renames need.
TEST_F(TagEditorRuns, RenameNeverReplacesAFileAndFollowsChains)
{
    // Format "Ar - Ti". 01 -> "Band - 02" and 02 -> "Band - 03": a chain; two files want "Band - Same".
    Mp3Fixture::Recipe one = tagged("02"), two = tagged("03"), same1 = tagged("Same"), same2 = tagged("Same");
    // Takes the name that the next file still holds, so this rename can succeed only once that one
    // has moved on to "Band - 03".
    const QString f1 = mp3("Band - 01.mp3", one);
    const QString f2 = mp3("Band - 02.mp3", two);
    const QString s1 = mp3("s1.mp3", same1);
    const QString s2 = mp3("s2.mp3", same2);
    const QString plain = mp3("untagged.mp3", untagged());
    // Read under the old names. Comparing them with the new names later proves which file went
    // where, which a check that the names exist would not.
    const auto bytesF1 = bytes(f1), bytesF2 = bytes(f2), bytesS1 = bytes(s1), bytesS2 = bytes(s2);
    open();
    listFolder();
    chooseFormat(1);
    click({f1, f2, s1, s2, plain});
    expectView(true);
    expectView(true);
    page->RenameFiles();
    ASSERT_EQ(shown.size(), 2u);
    const Shown& confirm = shown[0];
    EXPECT_EQ(confirm.caption, "Renaming Files");
    EXPECT_EQ(confirm.headers, QStringList({"New File Name", "Old File Name", "Path"}));
    // The question shows both names without their extension, while the result below shows them
    // with ".mp3".
    EXPECT_EQ(confirm.rows[0], QStringList({"Band - 02", "Band - 01", folder() + "/"}));
    EXPECT_EQ(confirm.rows[4][0], "File has no ID3v1x Tag");
    EXPECT_EQ(confirm.icons[4], "Exclamation");

    const Shown& result = shown[1];
    EXPECT_EQ(result.caption, "Renaming Files result");
    // The untagged file is not renamed but still has its row, so the result accounts for all five
    // files.
    EXPECT_EQ(result.entries, 5);
    EXPECT_EQ(result.rows[0], QStringList({"Band - 02.mp3", "Band - 01.mp3", folder() + "/"}));
    EXPECT_EQ(result.rows[1], QStringList({"Band - 03.mp3", "Band - 02.mp3", folder() + "/"}));
    EXPECT_EQ(result.icons[0], "Ok");
    EXPECT_EQ(result.icons[1], "Ok");
    // Both files want "Band - Same.mp3". The first gets it; the second finds it taken, fails and
    // keeps its own name.
    EXPECT_EQ(result.icons[2], "Ok");
    EXPECT_EQ(result.icons[3], "Critical");
    EXPECT_TRUE(result.rows[3][0].contains("already exists.")) << result.rows[3][0].toStdString();
    EXPECT_EQ(result.icons[4], "Exclamation");

    // Every file is still there, each under the name its run gave it.
    EXPECT_EQ(bytes(folder() + "/Band - 02.mp3"), bytesF1);
    EXPECT_EQ(bytes(folder() + "/Band - 03.mp3"), bytesF2);
    EXPECT_EQ(bytes(folder() + "/Band - Same.mp3"), bytesS1);
    // The file that lost the clash is untouched under its old name, and its row is still there
    // under that name.
    EXPECT_EQ(bytes(s2), bytesS2);
    EXPECT_TRUE(QFile::exists(plain));
    EXPECT_NE(row(folder() + "/Band - 03.mp3"), nullptr);
    EXPECT_NE(row(s2), nullptr);
    EXPECT_TRUE(list().isEnabled());
}

// The target exists and is the same file under a second name. A plain POSIX rename between two
// hard links does nothing and reports success, so the run has to notice the existing name itself.
TEST_F(TagEditorRuns, ARenameOntoAHardLinkOfTheSameFileFailsThatRowAndTheRunGoesOn)
{
    // Format "Ar - Ti": one.mp3 wants "Band - Linked.mp3", which is another name of one.mp3 itself.
    const QString one = mp3("one.mp3", tagged("Linked"));
    const QString link = folder() + "/Band - Linked.mp3";
    // Made before the listing, so the second name has a row of its own, which must also survive
    // the run.
    std::filesystem::create_hard_link(one.toStdString(), link.toStdString());
    const QString two = mp3("two.mp3", tagged("Two"));
    const QString three = mp3("three.mp3", tagged("Three"));
    const auto bytesOne = bytes(one), bytesTwo = bytes(two), bytesThree = bytes(three);
    open();
    listFolder();
    chooseFormat(1);
    clickRow(one);
    clickRow(two, Qt::ControlModifier);
    clickRow(three, Qt::ControlModifier);
    expectView(true);
    expectView(true);
    press("tbrRename");

    ASSERT_EQ(shown.size(), 2u) << "the run ends in its result window";
    const Shown& result = shown[1];
    EXPECT_EQ(result.caption, "Renaming Files result");
    EXPECT_EQ(result.entries, 3);
    ASSERT_EQ(result.rows.size(), 3);
    // The failing file is first in the list, so the two Ok rows show that the run went on after
    // it.
    EXPECT_EQ(result.icons, QStringList({"Critical", "Ok", "Ok"}));
    EXPECT_TRUE(result.rows[0][0].contains("The file '" + link + "' already exists."))
        << result.rows[0][0].toStdString();
    EXPECT_EQ(result.rows[0][1], "one.mp3");
    // The rows in the list's order.
    EXPECT_EQ(result.rows[1], QStringList({"Band - Three.mp3", "three.mp3", folder() + "/"}));
    EXPECT_EQ(result.rows[2], QStringList({"Band - Two.mp3", "two.mp3", folder() + "/"}));

    EXPECT_EQ(bytes(one), bytesOne);
    // A count of 2 means both names still lead to the file: the failed rename removed neither.
    EXPECT_EQ(std::filesystem::hard_link_count(link.toStdString()), 2u);
    EXPECT_EQ(bytes(folder() + "/Band - Two.mp3"), bytesTwo);
    EXPECT_EQ(bytes(folder() + "/Band - Three.mp3"), bytesThree);
    EXPECT_FALSE(QFile::exists(two));
    EXPECT_FALSE(QFile::exists(three));
    EXPECT_NE(row(one), nullptr);
    EXPECT_NE(row(link), nullptr);
    EXPECT_NE(row(folder() + "/Band - Two.mp3"), nullptr);
    EXPECT_NE(row(folder() + "/Band - Three.mp3"), nullptr);
    EXPECT_TRUE(list().isEnabled());
}

// The rename succeeds on disk but the list cannot follow, because another row already has the new
// path as its key. That must become the result of this one file, and the next file must still be
// renamed.
TEST_F(TagEditorRuns, ARowThatCannotTakeItsNewKeyIsThatFilesResultAndTheRunGoesOn)
{
    // A row still lists "Band - Gone.mp3", which was deleted behind the page's back; a.mp3 takes that name.
    const QString a = mp3("a.mp3", tagged("Gone"));
    // Has to exist while the folder is listed, so that it gets a row. Its title is "Other", which
    // lets the last checks tell an old row from a refreshed one.
    const QString gone = mp3("Band - Gone.mp3", tagged("Other"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    chooseFormat(1);
    // Deleted after the listing: the name is free on disk, but its row and its key stay in the
    // list.
    ASSERT_TRUE(QFile::remove(gone));
    const auto bytesA = bytes(a);
    clickRow(a);
    clickRow(b, Qt::ControlModifier);
    expectView(true);
    expectView(true);
    press("tbrRename");

    ASSERT_EQ(shown.size(), 2u) << "the run ends in its result window";
    const Shown& result = shown[1];
    EXPECT_EQ(result.icons, QStringList({"Critical", "Ok"}));
    // The file did move: its row names the new name before the failure.
    EXPECT_TRUE(result.rows[0][0].startsWith("Band - Gone.mp3: ")) << result.rows[0][0].toStdString();
    EXPECT_TRUE(result.rows[0][0].contains("Key is not unique in collection")) << result.rows[0][0].toStdString();
    EXPECT_EQ(result.rows[0][1], "a.mp3");
    EXPECT_EQ(result.rows[1][0], "Band - Beta.mp3");
    EXPECT_FALSE(QFile::exists(a));
    // The path of the deleted file now holds the bytes of a.mp3, which shows that the move itself
    // took place.
    EXPECT_EQ(bytes(gone), bytesA);
    EXPECT_TRUE(QFile::exists(folder() + "/Band - Beta.mp3"));
    EXPECT_NE(row(folder() + "/Band - Beta.mp3"), nullptr);
    // No row is left for the name that is gone; the row of the new name shows the file now under it.
    EXPECT_EQ(row(a), nullptr);
    ASSERT_NE(row(gone), nullptr);
    // The row that was stale has been read again: its title was "Other" and is now "Gone", the
    // title of the file that moved there.
    EXPECT_EQ(row(gone)->text(1), "Band - Gone");
    EXPECT_EQ(row(gone)->text(2), "Gone");
    // Three rows were listed. The one for a.mp3 is dropped and the other two stand for the two
    // renamed files.
    EXPECT_EQ(list().count(), 2);
    EXPECT_TRUE(list().isEnabled());
}

// A stored width of 0 must not give a window without width, while the height stored beside it is
// still used.
TEST_F(TagEditorRuns, AStoredSizeOfZeroKeepsTheDesignedSize)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    // Written before open(), so the settings are in place when the page starts.
    QFile out(settingsFile());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<?xml version=\"1.0\"?>\n<Sections><Section name=\"BatchWindow\"><Width>0</Width>"
              "<Height>3000</Height></Section></Sections>\n");
    out.close();
    open();
    listFolder();
    click({a, b});
    expectView(false, [](frmBatchView& view) {
        // The stored sizes are fifteenths of a pixel: the designed width of 6435 makes 429 pixels,
        // and the stored height of 3000 makes 200.
        EXPECT_EQ(view.width(), 6435 / 15);
        EXPECT_EQ(view.height(), 3000 / 15);
    });
    page->RenameFiles();
    // The page goes on with the designed width after the window closes, instead of the 0 it was
    // given.
    EXPECT_EQ(page->batchWidth(), 6435);
}

// With two rows selected the button opens the question of the Generate run. Cancel ends it there,
// so one window is enough to tell which run it was.
TEST_F(TagEditorRuns, TheParseButtonWithSeveralRowsStartsTheGenerateRun)
{
    const QString a = mp3("Band - Alpha.mp3", tagged("Alpha"));
    const QString b = mp3("Band - Beta.mp3", tagged("Beta"));
    open();
    listFolder();
    click({a, b});
    // Checked first because triggering a disabled action does nothing, and the test would then
    // fail only later, for want of a window.
    ASSERT_TRUE(action("tbrParse")->isEnabled());
    expectView(false);
    action("tbrParse")->trigger();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Generate Tags");
}

// The edit panel's caption names the file shown last; renamed with others, it names the file's new name.
TEST_F(TagEditorRuns, TheCaptionFollowsItsFileThroughARenameOfSeveralRows)
{
    const QString one = mp3("one.mp3", tagged("First"));
    const QString two = mp3("two.mp3", tagged("Second"));
    open();
    listFolder();
    chooseFormat(1);
    // Looks the panel up again at each call, so it gives the caption of that moment.
    const auto caption = [this] { return page->findChild<ucPanel*>(QStringLiteral("ucEditPanel"))->Caption(); };
    clickRow(one);
    ASSERT_EQ(caption(), "one");
    // Adds the second row to the selection. The caption at the end is that of the first file, so
    // this click does not make the second one the file shown.
    clickRow(two, Qt::ControlModifier);
    expectView(true);
    expectView(true);
    press("tbrRename");
    ASSERT_EQ(shown.size(), 2u);
    ASSERT_TRUE(QFile::exists(folder() + "/Band - First.mp3"));
    EXPECT_EQ(caption(), "Band - First");
}

// The windows of a run open as wide as their longest line, or as the screen where that is wider, and a
// drag on the grip resizes them.
TEST_F(TagEditorRuns, TheWindowsOpenWideEnoughForTheirLinesWithinTheScreenAndResize)
{
    // Makes a file whose name holds the whole title, while the tag gets at most its first 30
    // characters, the length of an ID3v1 title field.
    const auto named = [this](const QString& title) {
        return mp3("Band - " + title.toStdString() + ".mp3", tagged(title.left(30).toStdString()));
    };
    const QString renameA = named("A title long enough to widen");
    const QString renameB = named("Another title that is long");
    const QString removeA = named("A tag to remove from the file");
    const QString removeB = named("One more tag to remove, too");
    const QString generateA = named("Tags made from a long file name");
    const QString generateB = named("More tags from a long file name");
    // The 200 letters stay in the file name, and so make a line wider than the screen although the
    // title in the tag is cut.
    const QString wideA = named(QString(200, QLatin1Char('w')));
    const QString wideB = named("Short");
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"
    const struct {
        const char* what;
        const char* button;
        QStringList files;
        bool spansScreen; // the longest line is wider than the screen
    } cases[] = {
        {"rename", "tbrRename", {renameA, renameB}, false},
        {"remove", "tbrRemove", {removeA, removeB}, false},
        {"generate", "tbrParse", {generateA, generateB}, true},
        {"rename, a name wider than the screen", "tbrRename", {wideA, wideB}, true},
    };
    for (const auto& run : cases) {
        const char* what = run.what;
        // Returns nothing, as it must: an ASSERT leaves its function with a bare return and does
        // not compile in one that gives a value.
        const auto look = [&](frmBatchView& view, bool drag) {
            // The handler shows the view itself and waits, since the sizes and the frame can be
            // relied on only once the window is on the screen.
            view.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&view)) << what;
            ListView& lines = *view.List();
            const QRect screen = view.screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(view.frameGeometry())) << what;
            // A line too long for the screen makes the window, frame included, as wide as the
            // screen. Otherwise the list must have room for all its columns, so that no sideways
            // scrolling is needed.
            if (run.spansScreen)
                EXPECT_EQ(view.frameGeometry().width(), screen.width()) << what;
            else
                EXPECT_GE(lines.viewport()->width(), lines.header()->length()) << what;
            if (!drag)
                return;
            auto* grip = view.findChild<QSizeGrip*>();
            ASSERT_NE(grip, nullptr) << what;
            // The drag goes 100 pixels left and 20 up, so the view must shrink by exactly that:
            // 600 by 300 would become 500 by 280.
            const QSize before = view.size();
            const QPoint from = grip->rect().center();
            QTest::mousePress(grip, Qt::LeftButton, {}, from);
            QTest::mouseMove(grip, from - QPoint(100, 20));
            QTest::mouseRelease(grip, Qt::LeftButton, {}, from - QPoint(100, 20));
            EXPECT_EQ(view.size(), before - QSize(100, 20)) << what;
        };
        clickRow(run.files.at(0));
        clickRow(run.files.at(1), Qt::ControlModifier);
        // Both handlers refer to look and run, which is sound because press() works through both
        // windows within this turn of the loop. Only the result window is dragged, so the question
        // is measured at its opening size.
        expectView(true, [&](frmBatchView& view) { look(view, false); });
        expectView(true, [&](frmBatchView& view) { look(view, true); });
        press(run.button);
        EXPECT_EQ(shown.size(), 2u) << what;
        // Each turn expects two windows of its own, so those of this run have to go.
        shown.clear();
    }
}

// Takes one archive and one good file through save, generate, rename, numbering and remove. Each
// step must name the archive and leave its bytes alone, while the good file shows that the step
// did work.
TEST_F(TagEditorRuns, AZipArchiveAmongSeveralFilesIsNamedInEachRunAndKeepsItsBytes)
{
    // An archive named like an MP3 file whose last bytes read as a tag: every run finds something to do to it.
    Mp3Fixture::Id3v1 tail;
    tail.title = "Zip";
    tail.artist = "Band";
    tail.track = 4;
    const QString zip = folder() + "/Band - Zip.mp3";
    // Ten bytes that begin like a ZIP header, followed by a tag block. The start marks it as an
    // archive, although the end would pass for the tag of an MP3 file.
    Mp3Fixture::write(zip.toStdString(),
                      Mp3Fixture::cat({{'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0}, Mp3Fixture::id3v1Block(tail)}));
    const auto archive = bytes(zip);
    Mp3Fixture::Recipe song = tagged("Song", 1);
    const QString a = mp3("Band - Song.mp3", song);
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    clickRow(zip);
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("This is a ZIP-Archive"), 2));
    const auto selectBoth = [&] {
        // The plain click starts a new selection and the Ctrl click adds to it, so this can be
        // repeated after each step whatever was selected before.
        clickRow(a);
        clickRow(zip, Qt::ControlModifier);
        EXPECT_EQ(list().selectedItems().size(), 2);
    };
    // The archive's row of a run's result view.
    const auto archiveRow = [&](const Shown& view, int nameColumn) {
        // Compares only the start of the name, because the question of a rename shows names
        // without ".mp3" and its result shows them with it.
        for (int index = 0; index < view.rows.size(); ++index)
            if (view.rows[index].value(nameColumn).startsWith(QStringLiteral("Band - Zip")))
                return qMakePair(view.rows[index][0], view.icons[index]);
        // A text no run gives, so a missing row fails the comparison and says why.
        return qMakePair(QStringLiteral("<no row>"), QString());
    };
    const auto zipResult = qMakePair(QStringLiteral("This is a ZIP-Archive"), QStringLiteral("Exclamation"));
    // The run of that toolbar button over both rows, Ok in its question and its result; the views shown.
    const auto run = [&](const char* button) {
        selectBoth();
        shown.clear();
        expectView(true);
        expectView(true);
        press(button);
        // Handed back so that the test body can ASSERT on it, which a lambda with a return value
        // cannot do.
        return shown.size();
    };

    // Save of several files.
    selectBoth();
    press("tbrEdit");
    // The click puts the cursor in the field before the keys are sent to it; the save then has a
    // changed year to write.
    QTest::mouseClick(field("txtYear"), Qt::LeftButton);
    QTest::keyClicks(field("txtYear"), QStringLiteral("2001"));
    press("tbrSave");
    EXPECT_EQ(readBack(a)->Year(), "2001");
    EXPECT_EQ(bytes(zip), archive);
    // Save has no result window, so the status message is the place where the archive is named.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Not written, a ZIP-Archive: Band - Zip.mp3."), 2));

    // Generate Tags.
    ASSERT_EQ(run("tbrParse"), 2u);
    // The archive is recognised before anything is written: the question already shows the same
    // text and icon as the result.
    EXPECT_EQ(archiveRow(shown[0], 9), zipResult);
    EXPECT_EQ(archiveRow(shown[1], 9), zipResult);
    EXPECT_EQ(bytes(zip), archive);

    // Rename Files.
    ASSERT_EQ(run("tbrRename"), 2u);
    EXPECT_EQ(archiveRow(shown[0], 1), zipResult);
    EXPECT_EQ(archiveRow(shown[1], 1), zipResult);
    EXPECT_EQ(bytes(zip), archive);

    // Track numbering.
    selectBoth();
    prompt.menuChoices.push_back(QStringLiteral("mnuTrackNumberingAutomatically"));
    const QRect onRow = list().visualItemRect(row(a));
    QTest::mousePress(list().viewport(), Qt::RightButton, {}, onRow.center());
    QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, onRow.center());
    ASSERT_TRUE(prompt.menuChoices.empty()) << "the context menu did not open";
    // The good file counts as a success and the archive as a failure, which is named together with
    // the reason.
    EXPECT_TRUE(messages.contains(qMakePair(
        QStringLiteral("1 Track number(s) successful, 1 Track number(s) failed: Band - Zip.mp3 (a ZIP-Archive)"), 2)));
    EXPECT_EQ(bytes(zip), archive);

    // Remove Tags.
    ASSERT_EQ(run("tbrRemove"), 2u);
    // Only the result is checked, because the question of this run has no column for a result,
    // just the name and the path.
    EXPECT_EQ(archiveRow(shown[1], 1), zipResult);
    fennick::EID3TagConstants type{};
    readBack(a, &type);
    EXPECT_EQ(type, fennick::ID3Unknown);
    EXPECT_EQ(bytes(zip), archive);
}

// Another user's file in the user's own folder, which the user cannot write: every run over several files
// leaves its bytes as they are, names it as read-only and goes on with the user's own file.
TEST_F(TagEditorRuns, AFileTheUserCannotWriteIsLeftAsItIsAndNamedAsReadOnlyByEveryRun)
{
    // The temporary object only tries whether the switch of user works. It is gone at the end of
    // the condition, so the files below are still made as root.
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* user = OrdinaryUser::account();
    Mp3Fixture::Recipe other = tagged("Other", 4);
    // Made by root and not handed over, so it stays another user's file for the user of the runs.
    const QString theirs = mp3("Band - Theirs.mp3", other);
    // Makes a file and gives it to the ordinary user. Failures are noted with EXPECT, since a
    // lambda that returns a path cannot use ASSERT.
    const auto own = [&](const std::string& name, bool withTag = true) {
        const QString path = mp3("Band - " + name + ".mp3", withTag ? tagged("Mine " + name, 7) : untagged());
        EXPECT_EQ(::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid), 0);
        return path;
    };
    // One file for each run, because a run changes or removes the file it is given.
    const QString generated = own("Gen", false), removed = own("Rem"), renamed = own("Ren"), numbered = own("Trk"),
                  deleted = own("Del");
    // The folder belongs to the user, so the system would let that user rename or delete even
    // root's file in it. That the file stays is therefore the doing of the page.
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    // The runs go on as the ordinary user, who would otherwise be unable to write in the settings
    // folder.
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    const auto theirBytes = bytes(theirs);
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));

    const struct {
        const char* what;
        QString mine;
        std::function<void()> start; // the user's click or key
        // The runs lay out their result windows differently: Generate has the file name in column
        // 9, the other runs with a window in column 1.
        int nameColumn;              // of the result view's file name; -1: the run reports in the status
        QString result;              // how the result names their file: the whole text, or its end
        bool wholeText;
        QString icon;
        // Proves that the run went on past the foreign file. For the numbering it expects track 2:
        // the row of "Theirs" comes first and uses up number 1 although it is not written.
        std::function<bool()> mineDone;
    } runs[] = {
        {"generate", generated, [&] { press("tbrParse"); }, 9, "The file is read-only.", true, "Exclamation",
         [&] { return readBack(generated)->Title() == "Gen"; }},
        {"remove", removed, [&] { press("tbrRemove"); }, 1, "The file is read-only.", true, "Exclamation",
         [&] {
             fennick::EID3TagConstants type{};
             readBack(removed, &type);
             return type == fennick::ID3Unknown;
         }},
        {"rename", renamed, [&] { press("tbrRename"); }, 1, "The file is read-only.", true, "Exclamation",
         [&] { return QFile::exists(folder() + "/Band - Mine Ren.mp3"); }},
        {"delete", deleted, [&] { QTest::keyClick(&list(), Qt::Key_Delete); }, 1, "The file is read-only.", false,
         "Critical", [&] { return !QFile::exists(deleted); }},
        {"number", numbered, [&] { chooseFromRowMenu("mnuTrackNumberingAutomatically", numbered); }, -1,
         "1 Track number(s) successful, 1 Track number(s) failed: Band - Theirs.mp3 (read-only)", true, QString(),
         [&] { return readBack(numbered)->Track() == 2; }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        clickRow(theirs);
        clickRow(run.mine, Qt::ControlModifier);
        ASSERT_EQ(list().selectedItems().size(), 2);
        // Windows are scripted only for runs that show them; the numbering run reports in the
        // status and would leave the handlers unused.
        startAsOrdinaryUser(run.nameColumn >= 0, run.start);
        EXPECT_EQ(bytes(theirs), theirBytes);
        EXPECT_NE(row(theirs), nullptr);
        EXPECT_TRUE(run.mineDone());
        if (run.nameColumn < 0) {
            EXPECT_TRUE(messages.contains(qMakePair(run.result, 2))) << messages.value(0).first.toStdString();
            continue;
        }
        ASSERT_EQ(shown.size(), 2u);
        const Shown& result = shown[1];
        // Searches by file name, as the foreign file may stand before or after the user's own.
        const auto at = std::find_if(result.rows.begin(), result.rows.end(), [&](const QStringList& cells) {
            return cells.value(run.nameColumn) == "Band - Theirs.mp3";
        });
        ASSERT_NE(at, result.rows.end());
        const QString text = at->value(0);
        // Deleting puts more text in front of the reason, so only the end of it is compared; the
        // other runs give the reason alone.
        EXPECT_TRUE(run.wholeText ? text == run.result : text.endsWith(run.result)) << text.toStdString();
        EXPECT_EQ(result.icons.value(int(at - result.rows.begin())), run.icon);
    }
}

// Every run over several files meets each kind of file a run may not change, as an ordinary user would: an
// archive named like an MP3 file, the user's own read-only file, another user's file, a FIFO, a file gone since
// it was listed, and a good file. Each is changed or left as the run's rule says; a file left is named in the
// run's result, and its bytes stay as they were.
TEST_F(TagEditorRuns, EachRunDecidesOnceForEveryKindOfFileAndNamesWhatItLeaves)
{
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* user = OrdinaryUser::account();
    // The order matters: the values index kinds, Run::left and exclamation, the loops run from
    // Good or Archive up to Gone, and Gone + 1 is the number of kinds. Archive to Theirs are the
    // files whose bytes can be compared.
    enum Kind { Good, Archive, Own, Theirs, Fifo, Gone };
    const char* const kinds[] = {"Good", "Archive", "Own", "Theirs", "Fifo", "Gone"};
    // The files of a run: "Band - <run> <kind>.mp3", tagged with the title "T <run> <kind>", listed alone.
    QMap<QString, QString> paths;
    const auto name = [](const char* run, const char* kind) {
        return QStringLiteral("Band - %1 %2.mp3").arg(QLatin1String(run), QLatin1String(kind));
    };
    // Empties the folder and fills it with six new files for one run, so nothing an earlier run
    // renamed or left behind can be listed. Fifo and Gone start as ordinary files and change only
    // after the listing.
    const auto makeFiles = [&](const char* run) {
        for (const auto& entry : std::filesystem::directory_iterator(music.path()))
            std::filesystem::remove(entry.path());
        for (int kind = Good; kind <= Gone; ++kind) {
            const QString path = folder() + "/" + name(run, kinds[kind]);
            // Track 9 lies outside the numbers 1 to 6 that six rows can get, so a numbered file is
            // known by its track no longer being 9.
            Mp3Fixture::Recipe recipe = tagged("T " + std::string(run) + " " + kinds[kind], 9);
            if (kind == Archive)
                Mp3Fixture::write(path.toStdString(), Mp3Fixture::cat({{'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0},
                                                                       Mp3Fixture::id3v1Block(recipe.tag)}));
            else
                Mp3Fixture::write(path.toStdString(), recipe);
            if (kind != Theirs) {
                EXPECT_EQ(::chown(QFile::encodeName(path).constData(), user->pw_uid, user->pw_gid), 0);
            }
            // Both files are read-only, but the user owns only the first and may clear its flag,
            // while the second stays closed to the user.
            if (kind == Own || kind == Theirs) {
                EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0);
            }
            // The key joins run and kind, as in "TrkGood".
            paths[QString::fromLatin1(run) + kinds[kind]] = path;
        }
        listFolder();
    };
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    open();
    chooseFormat(1); // "Ar - Ti"
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));

    const QString archive = QStringLiteral("This is a ZIP-Archive");
    const QString readOnly = QStringLiteral("The file is read-only.");
    const QString notAFile = QStringLiteral("The file is gone or is no regular file.");
    // What a run does to each kind: changed, or left with this text (a result row's, or the end of it).
    struct Left {
        QString text; // empty: the file is changed
        QString icon;
    };
    struct Run {
        const char* run;
        std::function<void()> start; // the user's clicks or keys
        int nameColumn;              // of the file's name in the result view; -1: the run reports in the status
        Left left[Gone + 1];
        // Gets the path the file had when it was listed, so the rename run ignores it and looks
        // under the new name.
        std::function<bool(const QString&)> changed; // the good file (and the user's own, where its flag goes)
    };
    // Returns a check that holds its own copy of the title, as it is used after this call has
    // ended.
    const auto hasTitle = [](const QString& title) {
        return [title](const QString& path) {
            return QFile::exists(path) && readBack(path)->Title() == title.toStdString();
        };
    };
    // The answers that several runs share, indexed by Kind. The first entry is only a placeholder,
    // since a good file is not refused.
    const Left exclamation[] = {{{}, {}},
                                {archive, "Exclamation"},
                                {readOnly, "Exclamation"},
                                {readOnly, "Exclamation"},
                                {notAFile, "Exclamation"},
                                {notAFile, "Exclamation"}};
    // The rows differ most in the user's own read-only file: Save and Gen clear its flag and write
    // it, the other runs leave it. The starting functions look into paths only when they are
    // called, because the map is still empty while this table is built.
    Run table[] = {
        {"Save",
         [&] {
             press("tbrEdit");
             QTest::mouseClick(field("txtYear"), Qt::LeftButton);
             QTest::keyClicks(field("txtYear"), QStringLiteral("2001"));
             press("tbrSave");
         },
         -1,
         {{{}, {}},
          {"a ZIP-Archive", {}},
          {{}, {}},
          {"read-only", {}},
          {"gone or no regular file", {}},
          {"gone or no regular file", {}}},
         [](const QString& path) { return readBack(path)->Year() == "2001"; }},
        {"Gen",
         [&] {
             // The title from the name, over the title the file has.
             box("chkOverwrite0")->setChecked(true);
             box("chkOverwriteEmpty")->setChecked(false);
             press("tbrParse");
         },
         9,
         {{"Ok", "Ok"},
          exclamation[Archive],
          {"read-only flag removed. ", "Ok"},
          exclamation[Theirs],
          exclamation[Fifo],
          exclamation[Gone]},
         [](const QString& path) {
             // Drops the seven characters of "Band - ": the file "Band - Gen Good.mp3" must have
             // the title "Gen Good" in place of its earlier "T Gen Good".
             return readBack(path)->Title() == QFileInfo(path).completeBaseName().mid(7).toStdString();
         }},
        {"Rem",
         [&] { press("tbrRemove"); },
         1,
         {{{}, "Ok"},
          exclamation[Archive],
          exclamation[Own],
          exclamation[Theirs],
          exclamation[Fifo],
          exclamation[Gone]},
         [](const QString& path) {
             fennick::EID3TagConstants type{};
             readBack(path, &type);
             return type == fennick::ID3Unknown;
         }},
        {"Ren",
         [&] { press("tbrRename"); },
         1,
         {{"Band - T Ren Good.mp3", "Ok"},
          exclamation[Archive],
          exclamation[Own],
          exclamation[Theirs],
          exclamation[Fifo],
          exclamation[Gone]},
         [&](const QString&) { return hasTitle("T Ren Good")(folder() + "/Band - T Ren Good.mp3"); }},
        // A deletion reads no bytes: an archive named like an MP3 file goes as any file the user picked.
        {"Del",
         [&] { QTest::keyClick(&list(), Qt::Key_Delete); },
         1,
         {{{}, "Ok"},
          {{}, "Ok"},
          {readOnly, "Critical"},
          {readOnly, "Critical"},
          {notAFile, "Critical"},
          {notAFile, "Critical"}},
         [](const QString& path) { return !QFile::exists(path); }},
        {"Trk",
         [&] { chooseFromRowMenu("mnuTrackNumberingAutomatically", paths["TrkGood"]); },
         -1,
         {{{}, {}},
          {"a ZIP-Archive", {}},
          {"read-only", {}},
          {"read-only", {}},
          {"gone or no regular file", {}},
          {"gone or no regular file", {}}},
         [](const QString& path) { return readBack(path)->Track() != 9; }},
    };
    for (const Run& run : table) {
        SCOPED_TRACE(run.run);
        makeFiles(run.run);
        const auto path = [&](int kind) { return paths[QString::fromLatin1(run.run) + kinds[kind]]; };
        // The plain click replaces the selection, and the Ctrl clicks add the other five kinds to
        // it.
        clickRow(path(Good));
        for (int kind = Archive; kind <= Gone; ++kind)
            clickRow(path(kind), Qt::ControlModifier);
        ASSERT_EQ(list().selectedItems().size(), Gone + 1);
        // Since the listing, one file went and another became a FIFO.
        ASSERT_TRUE(QFile::remove(path(Gone)));
        ASSERT_TRUE(QFile::remove(path(Fifo)));
        // The FIFO takes the path of a listed file, so the list still shows a song where a pipe
        // now stands.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path(Fifo)).constData(), 0666), 0);
        // Filled just before the run for Archive, Own and Theirs only. One file is gone by now,
        // and opening a FIFO for reading would wait for a writer that never comes.
        std::vector<uint8_t> before[Gone + 1];
        for (int kind = Archive; kind <= Theirs; ++kind)
            before[kind] = bytes(path(kind));
        startAsOrdinaryUser(run.nameColumn >= 0, run.start);
        if (run.nameColumn >= 0) {
            ASSERT_EQ(shown.size(), 2u);
        }
        // The status of a run without a result view names each file it left, by why: "Not written, <why>: <names>."
        // or "<name> (<why>)".
        QString status;
        // The messages were cleared when the run started, so this finds a report of this run; if
        // several match, the last one counts.
        for (const auto& message : messages)
            if (message.first.contains(QStringLiteral("Not written")) ||
                message.first.contains(QStringLiteral("Track number")))
                status = message.first;
        const auto namedIn = [&status](const QString& fileName, const QString& why) {
            const QString heading = QStringLiteral("Not written, ") + why + QStringLiteral(": ");
            const int from = status.indexOf(heading);
            const int to = status.indexOf(QStringLiteral("Not written, "), from + 1);
            return status.contains(fileName + QStringLiteral(" (") + why + QLatin1Char(')')) ||
                   (from >= 0 && status.mid(from, to < 0 ? -1 : to - from).contains(fileName));
        };
        for (int kind = Good; kind <= Gone; ++kind) {
            SCOPED_TRACE(kinds[kind]);
            const Left& left = run.left[kind];
            // Runs without a result window mark a changed file by an empty text. For the others
            // the icon decides, since their text may well say something about a success, such as
            // "Ok".
            const bool changed = run.nameColumn < 0 ? left.text.isEmpty() : left.icon == "Ok";
            if (changed) {
                EXPECT_TRUE(run.changed(path(kind)));
            }
            // The file began as 0444 and must end as 0644. Del and Ren are left out because after
            // a change nothing remains under the old path to ask about.
            if (kind == Own && changed && std::string(run.run) != "Del" && std::string(run.run) != "Ren") {
                EXPECT_EQ(modeOf(path(kind)), 0644u);
            }
            if (!changed) {
                // Looks at the type and does not open the pipe. It must still be a FIFO: a run
                // that put a new file in its place would be caught here.
                if (kind == Fifo) {
                    struct stat status {};
                    EXPECT_EQ(::stat(QFile::encodeName(path(kind)).constData(), &status), 0);
                    EXPECT_TRUE(S_ISFIFO(status.st_mode));
                } else if (kind == Gone) {
                    // The run must not create the missing file again while trying to write it.
                    EXPECT_FALSE(QFile::exists(path(kind)));
                } else {
                    EXPECT_EQ(bytes(path(kind)), before[kind]);
                }
                // A file that was left keeps its row, even when nothing exists under its path any
                // more.
                EXPECT_NE(row(path(kind)), nullptr);
            }
            const QString fileName = QFileInfo(path(kind)).fileName();
            if (run.nameColumn < 0) {
                if (left.text.isEmpty()) {
                    // The status names only what was left, so a changed file must not appear in
                    // it.
                    EXPECT_FALSE(status.contains(fileName)) << status.toStdString();
                } else {
                    EXPECT_TRUE(namedIn(fileName, left.text)) << status.toStdString();
                }
                continue;
            }
            const Shown& result = shown[1];
            const auto at = std::find_if(result.rows.begin(), result.rows.end(), [&](const QStringList& cells) {
                return cells.value(run.nameColumn) == fileName;
            });
            ASSERT_NE(at, result.rows.end());
            const QString text = at->value(0);
            if (!left.text.isEmpty()) {
                // Compares the end, because some runs put more in front of the reason. An empty
                // text leaves the wording open, and the icon below is still checked.
                EXPECT_TRUE(text.endsWith(left.text)) << text.toStdString();
            }
            EXPECT_EQ(result.icons.value(int(at - result.rows.begin())), left.icon);
        }
    }
}
