// The tag editor page shows one file, read whole at the last click, or none: a row whose file cannot be read
// leaves nothing on the screen for the commands to act on, and Ok writes only the shown file as it still is.
#include "OrdinaryUser.h"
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

TEST_F(TagEditorShownFile, OkRefusesAFileThatIsNoLongerARegularMP3File)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> replace;
        const char* why;
    };
    const Case cases[] = {
        {"a ZIP archive", [](const QString& path) { Mp3Fixture::write(path.toStdString(), zipBytes()); },
         "is a ZIP-Archive."},
        {"a folder",
         [](const QString& path) { replaceWith(path, [](const char* name) { return ::mkdir(name, 0755); }); },
         "is not a regular file."},
    };
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    activate();
    listFolder();
    const auto bBefore = bytes(b);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Mp3Fixture::write(a.toStdString(), tagged("Alpha"));
        clickRow(a);
        press("tbrEdit");
        field("txtTitle")->selectAll();
        type(QStringLiteral("New"));
        test.replace(a);
        const QFileInfo was(a);
        const auto before = was.isFile() ? bytes(a) : std::vector<uint8_t>();
        press("tbrSave");
        EXPECT_EQ(lastMessage(), qMakePair("Tag not saved: the file '" + a + "' " + test.why, 2));
        if (was.isFile()) {
            EXPECT_EQ(bytes(a), before);
        } else {
            EXPECT_TRUE(QFileInfo(a).isDir());
        }
        // The edit stays open on what was typed.
        EXPECT_TRUE(on("tbrSave"));
        EXPECT_EQ(field("txtTitle")->text(), "New");
        press("tbrCancel");
        expectNoFileShown();
        if (QFileInfo(a).isDir()) {
            ASSERT_TRUE(QDir(a).removeRecursively());
        }
    }
    EXPECT_EQ(bytes(b), bBefore);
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
