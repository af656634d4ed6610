// The tag editor page shows one file, read whole at the last click, or none: a row whose file cannot be read
// leaves nothing on the screen for the commands to act on, and Ok writes only the shown file as it still is.
#include "OrdinaryUser.h"
#include "PlantedNames.h"
#include "TagEditorFixture.h"

#include "browse/modListView.h"
#include "browse/ucPanel.h"
#include "formats/TagFormats.h"

#include <QMenu>
#include <QPlainTextEdit>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = PromptTypes::Answer;

class TagEditorShownFile : public TagEditorFixture {
protected:
    QString caption() const { return page->findChild<ucPanel*>("ucEditPanel")->Caption(); }
    QString mpegInfo() const { return page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText(); }
    bool on(const char* key) const { return action(key)->isEnabled(); }
    void activate()
    {
        page->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    }
    // The user's click on the row, wherever it shows.
    void clickItem(QTreeWidgetItem* item)
    {
        ASSERT_NE(item, nullptr);
        const QRect shown = list().visualItemRect(item) & list().viewport()->rect();
        ASSERT_FALSE(shown.isEmpty());
        QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, shown.center());
    }
    // Nothing on the screen stands for a file, and no command acts on one.
    void expectNoFileShown()
    {
        EXPECT_EQ(caption(), "");
        EXPECT_EQ(field("txtTitle")->text(), "");
        EXPECT_EQ(mpegInfo(), "");
        for (const char* key : {"tbrEdit", "tbrDelete", "tbrRemove", "tbrRename", "mnuEdit", "mnuDelete", "mnuRemove"})
            EXPECT_FALSE(on(key)) << key;
        EXPECT_FALSE(page->findChild<QMenu*>("mnuRename")->menuAction()->isEnabled());
    }
    // Edit and Ok by button and every command's Alt key: none may reach a file.
    void tryEveryCommand()
    {
        press("tbrEdit");
        press("tbrSave");
        for (Qt::Key letter : {Qt::Key_E, Qt::Key_O, Qt::Key_M, Qt::Key_N, Qt::Key_D, Qt::Key_P, Qt::Key_C})
            key(letter, Qt::AltModifier);
        EXPECT_FALSE(page->tagPanel()->Enabled());
        EXPECT_TRUE(list().isEnabled());
    }
    // Lets the user "nobody" read the folder and write the error log.
    void openFoldersToTheUser()
    {
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    }
    static void replaceWith(const QString& path, const std::function<int(const char*)>& make)
    {
        ASSERT_TRUE(QFile::remove(path));
        ASSERT_EQ(make(QFile::encodeName(path).constData()), 0);
    }
    static std::vector<uint8_t> zipBytes()
    {
        std::vector<uint8_t> zip = {'P', 'K', 3, 4, 0x14, 0};
        zip.resize(300, 0);
        return zip;
    }
    static Mp3Fixture::Recipe seconds3(bool withTag)
    {
        Mp3Fixture::Recipe recipe = withTag ? tagged("Long") : untagged();
        recipe.frames = 120; // 128 kbit/s: about 3 s
        return recipe;
    }
    QStringList statusTexts() const
    {
        QStringList texts;
        for (const auto& message : messages)
            texts << message.first;
        return texts;
    }
};

enum class Unread { ModeZero, Folder, Fifo, ErrorRow };

struct UnreadCase {
    const char* name;
    Unread kind;
    const char* reason; // in the message
};

class TagEditorUnreadRow : public TagEditorShownFile, public ::testing::WithParamInterface<UnreadCase> {};

TEST_P(TagEditorUnreadRow, ShowsNoFileNamesItAndLetsNoCommandReachAFile)
{
    const UnreadCase& param = GetParam();
    const bool asUser = param.kind == Unread::ModeZero || param.kind == Unread::ErrorRow;
    if (asUser && !OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString c = mp3("c.mp3", tagged("Gamma"));
    openFoldersToTheUser();
    if (param.kind == Unread::ErrorRow) {
        ASSERT_EQ(::chmod(QFile::encodeName(c).constData(), 0), 0);
    }
    open();
    activate();
    std::optional<OrdinaryUser> user;
    if (param.kind == Unread::ErrorRow)
        user.emplace();
    listFolder();
    QTreeWidgetItem* target = row(c);
    switch (param.kind) {
    case Unread::ModeZero:
        ASSERT_EQ(::chmod(QFile::encodeName(c).constData(), 0), 0);
        user.emplace();
        break;
    case Unread::Folder:
        replaceWith(c, [](const char* name) { return ::mkdir(name, 0755); });
        break;
    case Unread::Fifo:
        replaceWith(c, [](const char* name) { return ::mkfifo(name, 0644); });
        break;
    case Unread::ErrorRow:
        // The listing could not read c: its row is the listing's error row, which names it.
        ASSERT_EQ(target, nullptr);
        target = list().item(list().count());
        ASSERT_TRUE(target->text(0).contains(c)) << target->text(0).toStdString();
        break;
    }
    const auto before = bytes(a);
    clickRow(a);
    ASSERT_EQ(caption(), "a");
    ASSERT_TRUE(on("tbrEdit"));

    prompt.answers = {Answer::Ok};
    clickItem(target);
    ASSERT_EQ(prompt.requests.size(), 1u);
    const QString box = prompt.requests[0].text;
    EXPECT_TRUE(box.contains("ucTagEditor::lvwData_ItemClick")) << box.toStdString();
    EXPECT_TRUE(box.contains("'" + c + "'")) << box.toStdString();
    EXPECT_TRUE(box.contains(param.reason)) << box.toStdString();
    expectNoFileShown();

    tryEveryCommand();
    EXPECT_EQ(prompt.requests.size(), 1u);
    // Reached by the keyboard, the row says so once.
    clickRow(a);
    prompt.answers = {Answer::Ok};
    key(Qt::Key_Down);
    EXPECT_EQ(list().selectedItem(), target);
    EXPECT_EQ(prompt.requests.size(), 2u);
    expectNoFileShown();
    EXPECT_EQ(bytes(a), before);
    user.reset();
    QFileInfo left(c);
    EXPECT_TRUE(left.exists());
    if (param.kind == Unread::ModeZero || param.kind == Unread::ErrorRow) {
        EXPECT_EQ(modeOf(c), 0u);
        ::chmod(QFile::encodeName(c).constData(), 0644);
        EXPECT_EQ(readBack(c)->Title(), "Gamma");
    }
    if (param.kind == Unread::Folder) {
        EXPECT_TRUE(left.isDir());
    }

    // The next readable file is shown whole again.
    clickRow(a);
    EXPECT_EQ(caption(), "a");
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
    EXPECT_TRUE(on("tbrEdit"));
}

INSTANTIATE_TEST_SUITE_P(Rows, TagEditorUnreadRow,
                         ::testing::Values(UnreadCase{"ModeZero", Unread::ModeZero, "Permission denied"},
                                           UnreadCase{"Folder", Unread::Folder, "Not a regular file"},
                                           UnreadCase{"Fifo", Unread::Fifo, "Not a regular file"},
                                           UnreadCase{"ErrorRow", Unread::ErrorRow, "Permission denied"}),
                         [](const auto& info) { return std::string(info.param.name); });

// After the click another thing may take the shown file's name. Ok decides on the one open it writes through:
// what is no longer a regular MP3 file, or is reached through a link that may have been planted, gets no tag
// and keeps its mode, however read-only it looks; the user's own read-only file is made writable only when the
// user says so.
TEST_F(TagEditorShownFile, OkDecidesOnWhatStandsUnderTheNameWhenPressed)
{
    enum class Asks { Nothing, Question, ErrorBox };
    struct Case {
        const char* name;
        // Puts the new thing under a; b is another file of the user's own.
        std::function<void(const QString& a, const QString& b)> replace;
        Asks asks;
        Answer answer;      // to the one prompt; a question that should not come would be answered Yes
        const char* status; // %1 is a's path
        int severity;
        bool written;
        bool throughLink; // what the save could change is b
    };
    const passwd* other = OrdinaryUser::account();
    ASSERT_NE(other, nullptr);
    const auto readOnly = [](const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0); };
    const Case cases[] = {
        {"a ZIP archive", [](const QString& a, const QString&) { Mp3Fixture::write(a.toStdString(), zipBytes()); },
         Asks::Nothing, Answer::Yes, "Tag not saved: '%1': This is a ZIP-Archive", 2, false, false},
        {"a read-only ZIP archive",
         [&](const QString& a, const QString&) {
             Mp3Fixture::write(a.toStdString(), zipBytes());
             readOnly(a);
         },
         Asks::Nothing, Answer::Yes, "Tag not saved: '%1': This is a ZIP-Archive", 2, false, false},
        {"a FIFO",
         [](const QString& a, const QString&) {
             replaceWith(a, [](const char* name) { return ::mkfifo(name, 0644); });
         },
         Asks::Nothing, Answer::Yes, "Tag not saved: '%1': The file is gone or is no regular file.", 2, false, false},
        {"a read-only FIFO",
         [&](const QString& a, const QString&) {
             replaceWith(a, [](const char* name) { return ::mkfifo(name, 0644); });
             readOnly(a);
         },
         Asks::Nothing, Answer::Yes, "Tag not saved: '%1': The file is gone or is no regular file.", 2, false, false},
        {"a read-only folder",
         [](const QString& a, const QString&) { replaceWith(a, [](const char* name) { return ::mkdir(name, 0555); }); },
         Asks::Nothing, Answer::Yes, "Tag not saved: '%1': The file is gone or is no regular file.", 2, false, false},
        // Another user's link, in a folder others may write, to the user's own read-only file.
        {"a planted link",
         [&](const QString& a, const QString& b) {
             readOnly(b);
             ASSERT_TRUE(QFile::remove(a));
             ASSERT_TRUE(PlantedNames::plant(PlantedNames::Kind::LinkOut, a, b, other->pw_uid));
             ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
         },
         Asks::ErrorBox, Answer::Yes, "Tag not saved.", 4, false, true},
        {"the user's read-only file, No", [&](const QString& a, const QString&) { readOnly(a); }, Asks::Question,
         Answer::No, "Tag not saved (file is read only).", 1, false, false},
        {"the user's read-only file, Yes", [&](const QString& a, const QString&) { readOnly(a); }, Asks::Question,
         Answer::Yes, "Tag saved.", 1, true, false},
        {"deleted", [](const QString& a, const QString&) { ASSERT_TRUE(QFile::remove(a)); }, Asks::Nothing, Answer::Yes,
         "The file '%1' does not exist", 2, false, false},
    };
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const mode_t folderMode = modeOf(folder());
    const auto bBefore = bytes(b);
    open();
    activate();
    listFolder();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        clickRow(a);
        ASSERT_EQ(caption(), "a");
        press("tbrEdit");
        field("txtTitle")->selectAll();
        type(QStringLiteral("New"));
        test.replace(a, b);
        // What the save could change, as it stands when Ok is pressed.
        const QString watched = test.throughLink ? b : a;
        struct stat was {};
        const bool there = ::lstat(QFile::encodeName(watched).constData(), &was) == 0;
        const auto before = there && S_ISREG(was.st_mode) ? bytes(watched) : std::vector<uint8_t>();
        prompt.requests.clear();
        prompt.answers = {test.answer};

        press("tbrSave");
        const QString status = QString::fromLatin1(test.status);
        EXPECT_EQ(lastMessage(), qMakePair(status.contains("%1") ? status.arg(a) : status, test.severity));
        EXPECT_EQ(prompt.requests.size(), test.asks == Asks::Nothing ? 0u : 1u);
        const QString asked = prompt.requests.empty() ? QString() : prompt.requests[0].text;
        if (test.asks == Asks::Question) {
            EXPECT_EQ(asked, "The file is read-only.\r\nRemove the read-only flag?");
        }
        if (test.asks == Asks::ErrorBox) {
            EXPECT_TRUE(asked.contains("'" + a + "'")) << asked.toStdString();
        }
        if (test.written) {
            EXPECT_EQ(modeOf(a), mode_t(0644));
            EXPECT_EQ(readBack(a)->Title(), "New");
            EXPECT_FALSE(on("tbrSave"));
        } else {
            struct stat now {};
            EXPECT_EQ(::lstat(QFile::encodeName(watched).constData(), &now) == 0, there);
            if (there) {
                EXPECT_EQ(now.st_mode, was.st_mode);
            }
            if (there && S_ISREG(was.st_mode)) {
                EXPECT_EQ(bytes(watched), before);
            }
            // The edit stays open on what was typed.
            EXPECT_TRUE(on("tbrSave"));
            EXPECT_EQ(field("txtTitle")->text(), "New");
            press("tbrCancel");
            // Refused without a question, a is no MP3 file to show; the others show a, or b through the link.
            if (test.asks == Asks::Nothing) {
                expectNoFileShown();
            }
        }

        // a is the user's writable MP3 file again, b as it was.
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), folderMode), 0);
        const QFileInfo left(a);
        if (left.isDir() && !left.isSymLink()) {
            ASSERT_TRUE(QDir().rmdir(a));
        } else if (left.exists() || left.isSymLink()) {
            ASSERT_TRUE(QFile::remove(a));
        }
        Mp3Fixture::write(a.toStdString(), tagged("Alpha"));
        ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0644), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(b).constData(), 0644), 0);
        EXPECT_EQ(bytes(b), bBefore);
    }
}

TEST_F(TagEditorShownFile, AClickOnSeveralRowsReadsAndSaysNothing)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString c = mp3("c.mp3", tagged("Gamma"));
    open();
    activate();
    const std::pair<const char*, std::function<void()>> selections[] = {
        {"Shift+click after the listing", [&] { clickRow(c, Qt::ShiftModifier); }},
        {"Ctrl+click after the listing", [&] { clickRow(b, Qt::ControlModifier); }},
        {"clicks with Ctrl and Shift",
         [&] {
             clickRow(a);
             messages.clear();
             clickRow(b, Qt::ControlModifier);
             clickRow(c, Qt::ShiftModifier);
             clickRow(a, Qt::ControlModifier);
         }},
        {"Shift+Down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }},
        {"Ctrl+A", [&] { key(Qt::Key_A, Qt::ControlModifier); }},
    };
    for (const auto& [name, select] : selections) {
        SCOPED_TRACE(name);
        listFolder();
        messages.clear();
        select();
        EXPECT_TRUE(messages.isEmpty()) << statusTexts().join(" | ").toStdString();
        EXPECT_TRUE(page->findChild<QWidget*>("picWarning")->isVisible());
        EXPECT_GT(modListView::GetSelectedCount(list()), 1);
    }
}

TEST_F(TagEditorShownFile, CancelOnAFileDeletedDuringTheEditOffersNoFile)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    clickRow(a);
    ASSERT_NE(mpegInfo(), "");
    press("tbrEdit");
    ASSERT_TRUE(QFile::remove(a));
    press("tbrCancel");
    expectNoFileShown();
    EXPECT_EQ(lastMessage(), qMakePair("The file '" + a + "' does not exist", 2));
}

TEST_F(TagEditorShownFile, ARemovedRowTakesItsTimeOffTheCounterAlsoWhenItsFileIsGone)
{
    const QString a = mp3("a.mp3", seconds3(true));
    const QString b = mp3("b.mp3", seconds3(false));
    open();
    listFolder();
    ASSERT_EQ(counters.last(), "2 (0:00:06)");
    // A save over both rows meets the gone file, names it and refreshes its row from what is left of it: nothing.
    clickRow(a);
    clickRow(b, Qt::ControlModifier);
    press("tbrEdit");
    field("txtYear")->setFocus();
    type(QStringLiteral("2001"));
    ASSERT_TRUE(QFile::remove(a));
    prompt.answers = {Answer::Ok};
    press("tbrSave");
    press("tbrCancel");
    clickRow(a);
    prompt.menuChoices.push_back(QStringLiteral("mnuRemoveSelected"));
    const QRect shown = list().visualItemRect(row(a));
    QTest::mousePress(list().viewport(), Qt::RightButton, {}, shown.center());
    QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, shown.center());
    ASSERT_TRUE(prompt.menuChoices.empty()) << "the context menu did not open";
    EXPECT_EQ(row(a), nullptr);
    EXPECT_EQ(counters.last(), "1 (0:00:03)");
}

TEST_F(TagEditorShownFile, AZIPArchiveShowsNoFileWhetherClickedOrListedFirst)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString zip = music.file("0.mp3").c_str();
    Mp3Fixture::write(zip.toStdString(), zipBytes());
    open();
    listFolder();
    // The listing clicked its first row, the archive.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("This is a ZIP-Archive"), 2));
    EXPECT_EQ(caption(), "");
    clickRow(a);
    ASSERT_EQ(caption(), "a");
    clickRow(zip);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("This is a ZIP-Archive"), 2));
    expectNoFileShown();
}

TEST_F(TagEditorShownFile, RemovingTheTagOfAReadOnlyFileSaysReadOnly)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    ASSERT_EQ(::chmod(QFile::encodeName(a).constData(), 0444), 0);
    const auto before = bytes(a);
    open();
    listFolder();
    clickRow(a);
    press("tbrRemove");
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(lastMessage(), qMakePair("Tag not removed. The file '" + a + "' is read-only.", 2));
    EXPECT_EQ(bytes(a), before);
}

TEST_F(TagEditorShownFile, AFolderThatCannotBeReadSaysSoWhenListed)
{
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    mp3("a.mp3", tagged("Alpha"));
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    open();
    const OrdinaryUser user;
    page->RefreshList();
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(counters.last(), "0 (0:00:00)");
    EXPECT_EQ(lastMessage(), qMakePair("The folder '" + folder() + "' cannot be read: Permission denied", 2));
}

TEST_F(TagEditorShownFile, WithNoTagFormatRenameAndParseSayThatNoneIsDefined)
{
    const QString a = mp3("Band - Song.mp3", tagged("Alpha"));
    const auto before = bytes(a);
    open();
    activate();
    listFolder();
    std::shared_ptr<TagFormats> formats = page->tagFormats();
    while (formats->Count() > 0)
        formats->Remove(1);
    formats->Notify();
    const auto none = qMakePair(QStringLiteral("No tag format is defined: define one in the format editor."), 2);
    clickRow(a);
    press("tbrRename");
    EXPECT_EQ(lastMessage(), none);
    messages.clear();
    prompt.menuChoices.push_back(QStringLiteral("mnuRenameFileFromTag"));
    const QRect shown = list().visualItemRect(row(a));
    QTest::mousePress(list().viewport(), Qt::RightButton, {}, shown.center());
    QTest::mouseRelease(list().viewport(), Qt::RightButton, {}, shown.center());
    EXPECT_EQ(lastMessage(), none);
    press("tbrEdit");
    messages.clear();
    press("tbrParse");
    EXPECT_EQ(lastMessage(), none);
    press("tbrCancel");
    // With several rows, Parse and Rename run over every selected file: refused the same way.
    mp3("Other - Song.mp3", tagged("Other"));
    listFolder();
    key(Qt::Key_A, Qt::ControlModifier);
    for (const char* command : {"tbrParse", "tbrRename"}) {
        messages.clear();
        press(command);
        EXPECT_EQ(lastMessage(), none) << command;
    }
    EXPECT_EQ(bytes(a), before);
    EXPECT_TRUE(prompt.requests.empty());
}

} // namespace
