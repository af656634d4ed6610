/*
 * Runs the tag editor page's file commands (rename, delete, remove, save, export, play, shell
 * calls) against real MP3 files in a temporary folder and checks the prompts, the status messages,
 * the bytes on disk and the list rows. Files are written before listFolder(), because the rows
 * come from what the folder then holds. An answer is queued in the prompt before the command that
 * asks for it, and the requests add up over a test unless it clears them, so an expected size
 * counts earlier prompts too. Refusals are checked twice over: by what the user is told, and by
 * the file and its row being still there.
 */
#include "OrdinaryUser.h"
#include "RecordingShell.h"
#include "TagEditorFixture.h"
#include "browse/ExportHTML.h"
#include "core/AudioFile.h"
#include "core/IObserver.h"
#include "core/basUtilities.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = PromptTypes::Answer;

// The empty subclass gives these tests a suite name of their own while they use the shared fixture
// as it stands.
class TagEditorFileActions : public TagEditorFixture {};

} // namespace

// Rows are found by full path, so a rename has to move the row to the new key: the old path must
// find nothing and the new one a row.
TEST_F(TagEditorFileActions, RenameFromTagAsksAndRekeysTheRow)
{
    const QString a = mp3("x.mp3", tagged("Song"));
    const QString plain = mp3("y.mp3", untagged());
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"

    // The toolbar button waits for a tagged row; the menu reaches an untagged one.
    click({plain});
    // The refusal is itself a box that waits for an answer, so one is queued although no question
    // is asked.
    prompt.answers.push_back(Answer::Ok);
    page->RenameFileFromTag();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Unable to rename\r\nThe MP3-File has no tag.");
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Exclamation);

    click({a});
    prompt.answers.push_back(Answer::Cancel);
    action("tbrRename")->trigger();
    // The count includes the refusal above, which makes the rename question request 1.
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_EQ(prompt.requests[1].text,
              "Do you really want to rename the MP3-File?\r\nOld Name: x\r\nNew Name: Band - Song");
    EXPECT_EQ(prompt.requests[1].defaultAnswer, Answer::Cancel);
    // The second member is the severity passed with ShowMessage: 2 here for the rename turned
    // down, 1 below for the rename done.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File not renamed."), 2));
    EXPECT_TRUE(QFile::exists(a));

    prompt.answers.push_back(Answer::Ok);
    action("tbrRename")->trigger();
    // The name comes from the tag: artist "Band", " - ", title "Song", with the old extension
    // kept, so x.mp3 becomes "Band - Song.mp3".
    const QString renamed = folder() + "/Band - Song.mp3";
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File successfully renamed."), 1));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(renamed));
    EXPECT_NE(row(renamed), nullptr);
    EXPECT_EQ(row(a), nullptr);
}

TEST_F(TagEditorFileActions, RenameFromTagReportsANameThatCannotBeBuiltOrTaken)
{
    Mp3Fixture::Recipe noArtist = tagged("Song");
    // The chosen format needs the artist, so an empty one stops the rename before a name exists.
    // No answer is queued, because this refusal is told in a status message and not in a box.
    noArtist.tag.artist = "";
    const QString a = mp3("a.mp3", noArtist);
    const QString b = mp3("b.mp3", tagged("Song"));
    const QString taken = mp3("Band - Song.mp3", untagged());
    // The bytes of the file that holds the wanted name are kept, to prove later that the rename
    // did not overwrite it.
    const auto before = bytes(taken);
    open();
    listFolder();
    chooseFormat(1);
    click({a});
    action("tbrRename")->trigger();
    // The status text carries the error number, the source, the quoted path and the description.
    // The log is searched below for the path and the description only.
    const QString refusal = "-2147221504, Tag check, '" + a + "': The tag 'Artist' is missing";
    EXPECT_EQ(lastMessage(), qMakePair("Unable to rename: " + refusal, 2));
    QFile log(basUtilities::ErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLocal8Bit(log.readAll()).contains(a + "': The tag 'Artist' is missing"));

    click({b});
    prompt.answers.push_back(Answer::Ok); // the question
    prompt.answers.push_back(Answer::Ok); // the refusal's box
    action("tbrRename")->trigger();
    // Both requests belong to b.mp3, the question and then the refusal, since the missing artist
    // raised no prompt.
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_TRUE(prompt.requests[1].text.contains("already exists.")) << prompt.requests[1].text.toStdString();
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_EQ(bytes(taken), before);
}

// POSIX rename() between two names of one file returns success and does nothing. A command that
// trusted its result would report the file renamed while both names were still there, so the page
// has to notice the existing target itself.
TEST_F(TagEditorFileActions, RenameFromTagOntoAHardLinkOfTheSameFileIsRefusedNotReportedDone)
{
    const QString a = mp3("a.mp3", tagged("Song"));
    const QString link = folder() + "/Band - Song.mp3";
    std::filesystem::create_hard_link(a.toStdString(), link.toStdString());
    const auto before = bytes(a);
    open();
    listFolder();
    chooseFormat(1);
    clickRow(a);
    prompt.answers.push_back(Answer::Ok); // the question
    prompt.answers.push_back(Answer::Ok); // the refusal's box
    press("tbrRename");
    ASSERT_EQ(prompt.requests.size(), 2u);
    EXPECT_TRUE(prompt.requests[1].text.contains("The file '" + link + "' already exists."))
        << prompt.requests[1].text.toStdString();
    // The whole message list is searched, not just the last entry, so a false success followed by
    // another message fails as well.
    EXPECT_FALSE(messages.contains(qMakePair(QStringLiteral("File successfully renamed."), 1)));
    EXPECT_EQ(bytes(a), before);
    // A count of 2 shows that neither name was removed on the way to the refusal.
    EXPECT_EQ(std::filesystem::hard_link_count(link.toStdString()), 2u);
    EXPECT_NE(row(a), nullptr);
    EXPECT_NE(row(link), nullptr);
}

TEST_F(TagEditorFileActions, RenameFromTagRefusesAReadOnlyFileWithoutAsking)
{
    const QString locked = mp3("a.mp3", tagged("Song"));
    // Root may write to a file whatever its mode, so when the tests run as root this refusal can
    // come only from the cleared write bits, not from a write that failed.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0444), 0);
    const auto before = bytes(locked);
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"
    clickRow(locked);
    prompt.answers.push_back(Answer::Ok); // the refusal's box
    press("tbrRename");
    ASSERT_EQ(prompt.requests.size(), 1u);
    // One request without the question icon means that the user was told of the refusal and was
    // not first asked to confirm a rename that could not happen.
    EXPECT_NE(prompt.requests[0].icon, PromptTypes::Icon::Question);
    EXPECT_TRUE(prompt.requests[0].text.endsWith("The file '" + locked + "' is read-only."))
        << prompt.requests[0].text.toStdString();
    EXPECT_FALSE(messages.contains(qMakePair(QStringLiteral("File not renamed."), 2)));
    EXPECT_EQ(bytes(locked), before);
    EXPECT_FALSE(QFile::exists(folder() + "/Band - Song.mp3"));
    EXPECT_NE(row(locked), nullptr);
}

TEST_F(TagEditorFileActions, DeleteAsksFirstAndRefusesAReadOnlyFile)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString locked = mp3("b.mp3", tagged("Beta"));
    ::chmod(QFile::encodeName(locked).constData(), 0444);
    open();
    listFolder();
    click({a});
    prompt.answers.push_back(Answer::Cancel);
    action("tbrDelete")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.startsWith("Do you really want to delete the file\r\n"));
    EXPECT_EQ(prompt.requests[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("File not deleted."), 2));
    EXPECT_TRUE(QFile::exists(a));

    // The same command is given again after the Cancel: the first attempt must have left the row
    // selected and the command usable.
    prompt.answers.push_back(Answer::Ok);
    action("tbrDelete")->trigger();
    EXPECT_EQ(lastMessage(), qMakePair("File deleted (" + a + ").", 1));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_EQ(row(a), nullptr);
    // After a delete that worked, the page's error record holds this text as its source, so the
    // record tells of success as well as failure.
    EXPECT_EQ(page->LastError().Source, "File deleted.");
    // Two files were listed and one is gone, so the counter has to start with 1. What follows the
    // bracket is not checked.
    EXPECT_TRUE(counters.last().startsWith("1 ("));

    // Without asking: the failure stays in the record, the file and its row stay.
    EXPECT_FALSE(page->DeleteFile(row(locked), false));
    EXPECT_TRUE(page->LastError().Source.startsWith("ucTagEditor::DeleteFile"));
    EXPECT_TRUE(QFile::exists(locked));
    EXPECT_NE(row(locked), nullptr);

    // Asking: the standard error message.
    click({locked});
    // The first answer confirms the question and the second closes the error box.
    prompt.answers.push_back(Answer::Ok);
    prompt.answers.push_back(Answer::Ok);
    action("tbrDelete")->trigger();
    // Cancelled question, confirmed question, question for the locked file, its error box: four.
    // The DeleteFile call with false added none.
    ASSERT_EQ(prompt.requests.size(), 4u);
    EXPECT_TRUE(prompt.requests[3].text.contains("ucTagEditor::DeleteFile")) << prompt.requests[3].text.toStdString();
    EXPECT_EQ(prompt.requests[3].icon, PromptTypes::Icon::Critical);
    EXPECT_TRUE(QFile::exists(locked));
}

TEST_F(TagEditorFileActions, RefusedRemovalRenameAndDeleteNameTheirFileAndReachTheErrorLog)
{
    // The temporary only finds out whether the switch of user works. It is destroyed at the end of
    // the condition, before the files are set up.
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const auto before = bytes(a);
    // The user may read the folder and write the error log, but change nothing in the folder.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    open();
    listFolder();
    clickRow(a);
    // The quoted path with its colon is looked for both in the error box and in every line of the
    // log, so that a refusal can be traced to its file.
    const QString named = "'" + a + "': ";
    {
        // The block limits how long the test acts as the user: the commands run inside it, and the
        // log is read after it ends.
        const OrdinaryUser user;
        // Refused before the question: the file is read-only to the user.
        press("tbrRemove");
        EXPECT_EQ(lastMessage(), qMakePair("Tag not removed. The file '" + a + "' is read-only.", 2));

        // F2 opens a line edit over the current row. The typed text replaces the selected name and
        // Return commits it, the same path as a rename by hand.
        QTest::keyClick(&list(), Qt::Key_F2);
        auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit"));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("b"));
        QTest::keyClick(box, Qt::Key_Return);
        // A file the user cannot write is read-only to them: renamed and deleted no more than written.
        EXPECT_EQ(lastMessage(), qMakePair("The file '" + a + "' is read-only.", 4));

        // The assignment replaces whatever is queued: one answer for the delete question, one for
        // the error box. Remove and the rename in place take none, which is why two requests are
        // expected below.
        prompt.answers = {Answer::Ok, Answer::Ok};
        press("tbrDelete");
    }
    ASSERT_EQ(prompt.requests.size(), 2u);
    // The box gives the error number, the source and the named file with its detail, parted by CR
    // LF.
    EXPECT_TRUE(prompt.requests[1].text.startsWith("75\r\nucTagEditor::DeleteFile\r\n" + named + "DeleteFile - "))
        << prompt.requests[1].text.toStdString();
    EXPECT_TRUE(prompt.requests[1].text.endsWith("The file is read-only.")) << prompt.requests[1].text.toStdString();
    EXPECT_EQ(bytes(a), before);
    EXPECT_NE(row(a), nullptr);

    QFile log(basUtilities::ErrorLogFile());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    // Three refused commands, the removal, the rename in place and the delete, leave three
    // entries. SkipEmptyParts drops the empty piece after a closing line break.
    ASSERT_EQ(lines.size(), 3);
    for (const QString& line : lines)
        EXPECT_TRUE(line.contains(named) && (line.contains("Permission denied") || line.contains("read-only.")))
            << line.toStdString();
}

TEST_F(TagEditorFileActions, ExportWritesTheListPageOrSaysNothingWasExported)
{
    // The name holds the characters that mean something in HTML, to see what the export makes of
    // them.
    const QString a = mp3("a&b <c>.mp3", tagged("Alpha"));
    open();
    listFolder();
    // An empty path is the file dialog's answer when the user cancels it.
    prompt.files.push_back(QString());
    page->ExportListAsHTML();
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Items not exported."), 2));

    const QString target = settingsFolder() + "/list.htm";
    prompt.files.push_back(target);
    // Cleared so that the two messages of this export can be counted and read by index.
    messages.clear();
    page->ExportListAsHTML();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], qMakePair(QStringLiteral("Exporting to HTML-List..."), 0));
    EXPECT_EQ(messages[1], qMakePair("HTML-List saved (" + target + ").", 1));
    QFile written(target);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    // The ampersand becomes an entity and the angle brackets become round ones: "a&b <c>" is
    // written as "a&amp;b (c)", without the extension.
    EXPECT_TRUE(html.contains("<td>a&amp;b (c)</td>")) << html.toStdString();
    EXPECT_FALSE(html.contains("a&b <c>"));

    // A folder that is not there: nothing written, the same refusal.
    prompt.files.push_back(settingsFolder() + "/missing/list.htm");
    page->ExportListAsHTML();
    // The last message before this call was the saved one, so the refusal seen here must be new.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Items not exported."), 2));
}

// The page names the folder its rows came from, which the folder tree may no longer show; its dialog starts
// there, or where the last export went, never in the program's working folder.
TEST_F(TagEditorFileActions, ExportStartsInTheFolderOfTheListNamesItAndSaysWhereItWrote)
{
    mp3("a.mp3", tagged("Alpha"));
    TempDir other;
    const QString otherFolder = QString::fromStdString(other.path().string());
    const QString elsewhere = otherFolder + "/b.mp3";
    Mp3Fixture::write(elsewhere.toStdString(), tagged("Beta"));
    open();
    // Options > Export List... > HTML, the file dialog answering `target`; the folder it started in.
    const auto exportTo = [&](const QString& target) {
        // The number of file dialogs so far is kept, so that the folder is returned only if this
        // export opened exactly one more. Otherwise "(not asked)" makes the comparison fail with a
        // readable value instead of an old folder.
        const size_t asked = prompt.fileRequests.size();
        prompt.files.push_back(target);
        prompt.menuChoices.push_back(QStringLiteral("mnuHTML"));
        press("tbrOptions");
        EXPECT_TRUE(prompt.menuChoices.empty()) << "the Options menu did not open";
        return prompt.fileRequests.size() == asked + 1 ? prompt.fileRequests.back().folder : QString("(not asked)");
    };
    // A file that cannot be opened reads as an empty string, so a missing export fails the
    // contains() check. The local QFile hides the fixture's page inside this lambda.
    const auto written = [](const QString& file) {
        QFile page(file);
        return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
    };

    // Nothing listed and nothing exported yet: the home folder; then where the last export went.
    const QString empty = settingsFolder() + "/empty.htm";
    EXPECT_EQ(exportTo(empty), QDir::homePath());
    // With no rows there is no folder to name, and the page writes "--" in its place.
    EXPECT_TRUE(written(empty).contains("Verzeichnis: --<br>"));
    // The empty answer exports nothing. The call only shows where the dialog starts: in the folder
    // of empty.htm, the last export.
    EXPECT_EQ(exportTo(QString()), settingsFolder());

    listFolder();
    const QString listed = settingsFolder() + "/listed.htm";
    // The folder of the listed rows now goes before that of the last export, which was the
    // settings folder.
    EXPECT_EQ(exportTo(listed), folder());
    EXPECT_EQ(lastMessage(), qMakePair("HTML-List saved (" + listed + ").", 1));
    EXPECT_TRUE(written(listed).contains("Verzeichnis: " + folder() + "<br>"));

    // The list now holds a file of another folder, while the tree still shows the first.
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), elsewhere);
    ASSERT_NE(row(elsewhere), nullptr);
    // This pins the case down: the tree and the list disagree, so the checks below can tell which
    // of them the export follows.
    ASSERT_EQ(explorer.Path(), folder());
    const QString moved = settingsFolder() + "/moved.htm";
    EXPECT_EQ(exportTo(moved), otherFolder);
    EXPECT_TRUE(written(moved).contains("Verzeichnis: " + otherFolder + "<br>"));
}

TEST_F(TagEditorFileActions, PropertiesOpenAndExploreHandTheFolderToTheShell)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    // Collects the calls meant for the desktop shell, so they can be inspected afterwards.
    RecordingShell shell;
    open();
    listFolder();
    click({a});
    page->ShowSelectedFileProperties();
    page->ExploreSelectedFolder(0);
    page->ExploreSelectedFolder(2);
    // At least three calls, one or more for each of the three commands. The first comes from the
    // properties command and has to name the file.
    ASSERT_GE(shell.calls.size(), 3u);
    EXPECT_TRUE(shell.calls[0].arguments.join(' ').contains("a.mp3"));
    for (const auto& call : shell.calls)
        EXPECT_NE(call.operation, "startDetached");
}

TEST_F(TagEditorFileActions, PlaySetsTheCurrentFileAndResetsThePreviousRow)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", untagged());
    open();
    listFolder();
    click({a});
    page->PlaySelectedFile();
    EXPECT_EQ(page->audioFile()->Name(), a);
    // The icon is set by hand so that its reset can be seen: playing b.mp3 must turn the row of
    // a.mp3 back to "MP3File".
    list().setSmallIcon(row(a), "Play");
    click({b});
    page->PlaySelectedFile();
    EXPECT_EQ(page->audioFile()->Name(), b);
    EXPECT_EQ(ListView::smallIcon(row(a)), "MP3File");
    // Searched in the whole list, because later messages may have followed it.
    EXPECT_TRUE(messages.contains(qMakePair(QStringLiteral("Please wait..."), 0)));
}

TEST_F(TagEditorFileActions, AFailedRemovalLeavesTheTagRemovableAndRenamable)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0444), 0);
    const auto before = bytes(a);
    open();
    listFolder();
    // Checks the toolbar button and the menu entry of both commands, since each is an action with
    // an enabled state of its own.
    const auto tagCommandsOn = [this] {
        for (const char* command : {"tbrRemove", "mnuRemove", "tbrRename", "mnuRename"})
            EXPECT_TRUE(action(command)->isEnabled()) << command;
    };

    clickRow(a);
    // The second attempt matters: a first refusal that altered the page's idea of the tag would
    // switch the commands off or change the outcome.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        press("tbrRemove");
        // A read-only file is refused before the question, in the words of every other command.
        EXPECT_TRUE(prompt.requests.empty());
        EXPECT_EQ(lastMessage(), qMakePair("Tag not removed. The file '" + a + "' is read-only.", 2));
        EXPECT_EQ(bytes(a), before);
        EXPECT_EQ(field("txtTitle")->text(), "Alpha");
        tagCommandsOn();
    }

    // Several files, one of them refused: the tag left is still offered for removal.
    clickRow(b, Qt::ControlModifier);
    // Two dialogs open during the batch, and each is closed through its own Ok button.
    pressOkInViews(2);
    press("tbrRemove");
    EXPECT_EQ(bytes(a), before);
    fennick::EID3TagConstants type{};
    readBack(b, &type);
    // The refused file does not stop the batch: b.mp3 has lost its tag while a.mp3 keeps its
    // bytes. As a.mp3 still has a tag, the commands stay enabled.
    EXPECT_EQ(type, fennick::ID3Unknown);
    tagCommandsOn();

    // Writable again, the file loses its tag; the commands on a tag go with it.
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0644), 0);
    // A click without Ctrl reduces the selection to this one row, so the single-file removal with
    // its question runs, not the batch.
    clickRow(a);
    prompt.answers = {Answer::Ok};
    press("tbrRemove");
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag removed."), 0));
    EXPECT_FALSE(action("tbrRemove")->isEnabled());
    EXPECT_FALSE(action("tbrRename")->isEnabled());
    // Only the toolbar's rename depends on a tag. The menu entry stays on and answers an untagged
    // file with a message.
    EXPECT_TRUE(action("mnuRename")->isEnabled());
}

TEST_F(TagEditorFileActions, TheMPEGInformationShowsTheFileAsItIsAfterEveryRename)
{
    const QString x = mp3("x.mp3", tagged("Song"));
    const QString y = mp3("y.mp3", tagged("Tune"));
    // From here on this size hides the fixture's tagged() function, so files have to be made above
    // it. One size serves x and y, because an ID3v1 tag takes 128 bytes whatever its title.
    const qsizetype tagged = static_cast<qsizetype>(bytes(x).size());
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"
    // Takes the first line of the information box, the one with the file size.
    const auto fileSize = [this] {
        return page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText().section(QLatin1Char('\n'), 0, 0);
    };
    const auto shows = [](qsizetype size) { return QStringLiteral("File size: %1 bytes").arg(size); };

    // Rename from the tag, then Remove.
    clickRow(x);
    ASSERT_EQ(fileSize(), shows(tagged));
    prompt.answers = {Answer::Ok};
    press("tbrRename");
    const QString fromTag = folder() + "/Band - Song.mp3";
    ASSERT_TRUE(QFile::exists(fromTag));
    prompt.answers = {Answer::Ok};
    press("tbrRemove");
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag removed."), 0));
    // The removal cuts the 128 bytes of the tag. The smaller size can be shown only if the page
    // reads the file under its new name, as x.mp3 no longer exists.
    EXPECT_EQ(fileSize(), shows(tagged - 128));

    // Renamed in place, then saved.
    QTest::keyClick(&list(), Qt::Key_F2);
    auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit"));
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("Plain"));
    QTest::keyClick(box, Qt::Key_Return);
    // Only "Plain" was typed, so the extension was kept by the rename.
    const QString inPlace = folder() + "/Plain.mp3";
    ASSERT_TRUE(QFile::exists(inPlace));
    EXPECT_EQ(fileSize(), shows(tagged - 128));
    press("tbrEdit");
    QTest::keyClicks(field("txtTitle"), QStringLiteral("Again"));
    QTest::keyClicks(field("txtArtist"), QStringLiteral("Band"));
    press("tbrSave");
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    // Saving appends a tag again, which brings back the 128 bytes and the first size.
    EXPECT_EQ(fileSize(), shows(tagged));

    // Rename Files over two rows, then Remove Tags over them.
    clickRow(y, Qt::ControlModifier);
    pressOkInViews(2);
    press("tbrRename");
    // The batch names the file from the tag just saved, artist "Band" and title "Again", so
    // Plain.mp3 becomes "Band - Again.mp3".
    const QString renamed = folder() + "/Band - Again.mp3";
    ASSERT_TRUE(QFile::exists(renamed));
    EXPECT_EQ(fileSize(), shows(tagged));
    pressOkInViews(2);
    press("tbrRemove");
    ASSERT_EQ(bytes(renamed).size(), static_cast<size_t>(tagged - 128));
    EXPECT_EQ(fileSize(), shows(tagged - 128));
}

TEST_F(TagEditorFileActions, AFileTheUserCannotWriteIsReadOnlyForEveryCommand)
{
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    // In the user's own folder: another user's file, which the folder would let the user delete or rename, and
    // the user's own file without its write bit.
    const QString theirs = mp3("theirs.mp3", tagged("Theirs"));
    const QString own = mp3("own.mp3", tagged("Own"));
    // Giving files away needs root, so the owners are set before the test starts to act as the
    // user.
    ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chown(QFile::encodeName(own).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(own).constData(), 0444), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    const auto theirBytes = bytes(theirs), ownBytes = bytes(own);
    open();
    listFolder();
    chooseFormat(1); // "Ar - Ti"

    // Lives to the end of the test, so the saves at the end run with the user's rights as well.
    const OrdinaryUser user;
    for (const QString& file : {theirs, own}) {
        SCOPED_TRACE(file.toStdString());
        clickRow(file);
        // Cleared for each file, so the counts of 2 and 3 below start from nothing on both rounds.
        prompt.requests.clear();

        prompt.answers = {Answer::Ok, Answer::Ok};
        press("tbrDelete");
        ASSERT_EQ(prompt.requests.size(), 2u);
        EXPECT_TRUE(prompt.requests[1].text.endsWith("The file is read-only."))
            << prompt.requests[1].text.toStdString();

        // Refused without the question.
        prompt.answers = {Answer::Ok};
        press("tbrRename");
        // The rename adds a single box, the refusal. A question before it would make four.
        ASSERT_EQ(prompt.requests.size(), 3u);
        EXPECT_TRUE(prompt.requests[2].text.endsWith("' is read-only.")) << prompt.requests[2].text.toStdString();

        QTest::keyClick(&list(), Qt::Key_F2);
        auto* box = page->findChild<QLineEdit*>(QStringLiteral("txtItemEdit"));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("moved"));
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_EQ(lastMessage(), qMakePair("The file '" + file + "' is read-only.", 4));

        press("tbrRemove");
        EXPECT_EQ(lastMessage(), qMakePair("Tag not removed. The file '" + file + "' is read-only.", 2));
        EXPECT_TRUE(QFile::exists(file));
        EXPECT_NE(row(file), nullptr);
    }
    // Neither way of renaming may have left a file under the new name.
    EXPECT_FALSE(QFile::exists(folder() + "/moved.mp3"));
    EXPECT_FALSE(QFile::exists(folder() + "/Band - Theirs.mp3"));
    EXPECT_EQ(bytes(theirs), theirBytes);
    EXPECT_EQ(bytes(own), ownBytes);

    // A save: the flag of the user's own file is offered, another user's is not.
    clickRow(theirs);
    press("tbrEdit");
    field("txtYear")->selectAll();
    QTest::keyClicks(field("txtYear"), QStringLiteral("2007"));
    prompt.requests.clear();
    press("tbrSave");
    // Only a file's owner or root can change its mode, so offering to remove the flag from another
    // user's file would be pointless.
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not saved (file is read only)."), 2));
    // Ends the open edit, during which the list is disabled and the next row could not be clicked.
    press("tbrCancel");
    EXPECT_EQ(bytes(theirs), theirBytes);

    clickRow(own);
    press("tbrEdit");
    field("txtYear")->selectAll();
    QTest::keyClicks(field("txtYear"), QStringLiteral("2007"));
    prompt.answers = {Answer::Yes};
    press("tbrSave");
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "The file is read-only.\r\nRemove the read-only flag?");
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    // Read back through the tag library, so the year is known to be in the file and not just in
    // the field.
    EXPECT_EQ(readBack(own)->Year(), "2007");
}
