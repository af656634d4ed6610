/*
 * Runs the batch page on small mp3 files in a scratch folder and checks its result lists, status
 * messages, progress window and the bytes left on disk. A test creates its files, builds a Page,
 * and calls run, which sets path and format and clicks Ok; the run is over when that call returns,
 * so the lists can be read straight after. To act in the middle of a run, a test connects a lambda
 * to ShowMessage and recognises the moment by the folder name at the end of the text. Dialogs and
 * menus are scripted through prompt: replies are queued before the action that needs them, and the
 * recorded requests are checked afterwards.
 */
#include "batch/ucBatch.h"
#include "BatchFixture.h"
#include "core/AudioFile.h"
#include "core/IObserver.h"
#include "core/XMLIniFile.h"
#include "editor/ucID3v1xTag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "widgets/frmProgress.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <sys/stat.h>

namespace {

class BatchPage : public BatchFixture {
protected:
    // The page together with the child widgets the tests use. The page has to stay the first
    // member: members are initialised in the order of declaration, and the lines after it search
    // inside it. The pointers belong to the page and are null when an object name no longer
    // matches.
    struct Page {
        ucBatch page;
        QCheckBox* chkTestMode = page.findChild<QCheckBox*>(QStringLiteral("chkTestMode"));
        QCheckBox* chkOverwrite = page.findChild<QCheckBox*>(QStringLiteral("chkOverwrite"));
        QComboBox* cmbFormat = page.findChild<QComboBox*>(QStringLiteral("cmbFormat"));
        QLineEdit* txtPath = page.findChild<QLineEdit*>(QStringLiteral("txtPath"));
        QTreeWidget* trvFiles = page.findChild<QTreeWidget*>(QStringLiteral("trvFiles"));
        QTreeWidget* ok = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesOk"));
        QTreeWidget* warnings = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesWarning"));
        QTreeWidget* errors = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesError"));
        ucID3v1xTag* defaultTag = page.findChild<ucID3v1xTag*>(QStringLiteral("ucDefaultTag"));
        // Starts to listen once the page is built, so messages sent by the constructor are not
        // recorded.
        QSignalSpy messages{&page, &ucBatch::ShowMessage};

        // Returns the messages since the last call and forgets them. A test that checks two things
        // about the same messages must keep the result in a variable, because a second call would
        // find the list empty.
        QStringList said()
        {
            QStringList texts;
            for (const QList<QVariant>& call : std::as_const(messages))
                texts << call.at(0).toString();
            messages.clear();
            return texts;
        }
        // The format "Ar - Ti" supplies no track, so the default tag has to. With "7" here a tag
        // of version 1.1 is written; with an empty track the run reports "Tag unknown" for a file
        // without a tag.
        void setDefaultTrack(const QString& track)
        {
            defaultTag->findChild<QLineEdit*>(QStringLiteral("txtTrack"))->setText(track);
        }
    };

    // Path and format have to be set before the click, which works through the folder before it
    // returns. An empty folder argument means the whole scratch folder.
    void run(Page& p, const QString& format, const QString& folder = QString())
    {
        p.txtPath->setText(folder.isEmpty() ? root() : folder);
        selectFormat(p.cmbFormat, format);
        p.page.cmdOk_Click();
    }

    // What must hold after a run however it ended, whether it went through, had errors or was
    // stopped. The override cursor is null when Qt's cursor stack is empty, so one wait cursor
    // left behind makes this fail.
    void expectRunEnded(Page& p)
    {
        EXPECT_FALSE(p.page.running());
        EXPECT_TRUE(p.page.isEnabled());
        EXPECT_TRUE(p.chkTestMode->isEnabled());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }

    // Searches the application's top-level windows rather than the page's children. A hidden
    // progress window counts as none, so null after a run means that the user no longer sees one.
    static frmProgress* progressWindow()
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* progress = qobject_cast<frmProgress*>(window); progress && progress->isVisible())
                return progress;
        return nullptr;
    }
};

TEST_F(BatchPage, TestModeListsEveryFileAsOkAndWritesNothing)
{
    mp3("A - 01.Song1.mp3");
    mp3("bad.mp3");
    mp3("sub/B - 02.Song2.mp3");
    // Taken before the run, to prove byte for byte that test mode left the file alone.
    const auto before = Mp3Fixture::read(at("A - 01.Song1.mp3"));
    Page p;
    // The test relies on the state a new page starts with, test mode on and overwrite off, and
    // stops here if that ever changes.
    ASSERT_TRUE(p.chkTestMode->isChecked());
    ASSERT_FALSE(p.chkOverwrite->isChecked());
    run(p, QStringLiteral("Ar - Ti"));

    // A row is its columns joined by "|". The name bad.mp3 has no " - " and is still Ok with this
    // format, while "Ar - Tr.Ti" in the next test rejects it. A list without results holds one
    // placeholder row with text in its first column.
    EXPECT_EQ(rows(p.ok),
              QStringList({"Ok|Testmode: Don't write Tag.|A - 01.Song1.mp3", "Ok|Testmode: Don't write Tag.|bad.mp3",
                           "Ok|Testmode: Don't write Tag.|sub/B - 02.Song2.mp3"}));
    EXPECT_EQ(rows(p.errors), QStringList({"No errors||"}));
    EXPECT_EQ(rows(p.warnings), QStringList({"No warnings||"}));
    EXPECT_EQ(Mp3Fixture::read(at("A - 01.Song1.mp3")), before);

    // The tree: each file under "Ok" with its message below it.
    QTreeWidgetItem* okRoot = p.trvFiles->topLevelItem(0);
    ASSERT_EQ(okRoot->text(0), QStringLiteral("Ok"));
    ASSERT_EQ(okRoot->childCount(), 3);
    EXPECT_EQ(okRoot->child(1)->text(0), root() + QStringLiteral("/bad.mp3"));
    EXPECT_EQ(okRoot->child(1)->child(0)->text(0), QStringLiteral("Testmode: Don't write Tag."));
    EXPECT_EQ(p.trvFiles->topLevelItem(1)->text(0), QStringLiteral("Warnings"));
    EXPECT_EQ(p.trvFiles->topLevelItem(2)->text(0), QStringLiteral("Error"));
    expectRunEnded(p);
    // Kept in a variable because two checks need the same messages. The run ends by sending an
    // empty text, which must be the last one. "Processing cancelled" is expected here too, though
    // nothing stopped the run, so that message alone does not prove a stop.
    const QStringList said = p.said();
    EXPECT_TRUE(said.contains(QStringLiteral("Processing cancelled")));
    EXPECT_EQ(said.last(), QString());
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

TEST_F(BatchPage, ANameThatDoesNotFitIsAnErrorRowAndCountsAsErrorInTheProgressWindow)
{
    mp3("A - 01.Song1.mp3");
    mp3("bad.mp3");
    mp3("sub/B - 02.Song2.mp3");
    // Two empty folders to be visited after the files. The labels lag one folder behind, so when
    // zzz is announced they show the refresh made for zz, by which time the three files have been
    // counted.
    std::filesystem::create_directories(at("zz"));
    std::filesystem::create_directories(at("zzz"));
    Page p;
    QStringList counters;
    QObject::connect(&p.page, &ucBatch::ShowMessage, [&](const QString& text) {
        // The labels show what the refresh of the folder before gave.
        if (!text.endsWith(QStringLiteral("/zzz/")))
            return;
        // A failed ASSERT leaves just this lambda, not the test. The counters would then stay
        // empty and the comparison after the run would fail as well.
        frmProgress* window = progressWindow();
        ASSERT_NE(window, nullptr);
        for (const char* name : {"lblNumFilesProcessed", "lblNumOk", "lblNumErrors"})
            counters << window->findChild<QLabel*>(QLatin1String(name))->text();
        // During a run the page is locked, but the progress window must stay usable or its Cancel
        // button could not be clicked.
        EXPECT_FALSE(p.page.isEnabled());
        EXPECT_TRUE(window->isEnabled());
    });
    run(p, QStringLiteral("Ar - Tr.Ti"));
    EXPECT_EQ(rows(p.errors), QStringList({"Error|Parsing error: Filename doesn't match with the format.|bad.mp3"}));
    EXPECT_EQ(rows(p.ok).size(), 2);
    // Processed, ok and errors in that order: 3 files, of which 2 fit "Ar - Tr.Ti" and bad.mp3
    // does not.
    EXPECT_EQ(counters, QStringList({"3", "2", "1"}));
    expectRunEnded(p);
}

// Each case has a folder of its own with one file, so a run over that folder gives a single row
// and cannot disturb the files of the other cases. The settings of the page carry over from one
// case to the next, so the order of the cases matters.
TEST_F(BatchPage, WritingFollowsOverwriteAndTheDefaultTag)
{
    Mp3Fixture::Id3v1 old;
    old.title = "Old";
    old.artist = "Old";
    mp3("kept/A - Song.mp3", &old);
    mp3("over/A - Song.mp3", &old);
    mp3("unknown/A - Song.mp3");
    mp3("track/A - Song.mp3");
    // This file loses its write permission on the next line, so that writing its tag fails.
    mp3("readonly/A - Song.mp3");
    ::chmod(at("readonly/A - Song.mp3").c_str(), 0444);
    const auto keptBefore = Mp3Fixture::read(at("kept/A - Song.mp3"));
    const auto readonlyBefore = Mp3Fixture::read(at("readonly/A - Song.mp3"));

    Page p;
    p.chkTestMode->setChecked(false);
    const QString format = QStringLiteral("Ar - Ti");

    // Overwrite is still off and the file has a tag: that is an Ok row with a note, not an error,
    // and the file keeps its bytes.
    run(p, format, root() + QStringLiteral("/kept"));
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|A Tag exists: Tag not overwritten.|kept/A - Song.mp3"}));
    EXPECT_EQ(Mp3Fixture::read(at("kept/A - Song.mp3")), keptBefore);

    p.chkOverwrite->setChecked(true);
    p.setDefaultTrack(QStringLiteral("7"));
    run(p, format, root() + QStringLiteral("/over"));
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|Overwrite Tag.|over/A - Song.mp3"}));
    // A fresh reader takes the tag from the file itself, so the check does not depend on what the
    // page holds in memory. Artist and title come from the file name, the track from the default
    // tag.
    fennick::FileHandler reader;
    reader.setFileName(at("over/A - Song.mp3"));
    EXPECT_EQ(reader.ReadTag(), fennick::ID3V11);
    EXPECT_EQ(reader.ID3v1xTag()->Artist(), "A");
    EXPECT_EQ(reader.ID3v1xTag()->Title(), "Song");
    EXPECT_EQ(reader.ID3v1xTag()->Track(), 7);

    // Without a track from the name or the default tag, the file cannot be given a tag and gets an
    // error row. Overwrite is still ticked, but the row says "New Tag." because the file had none.
    p.setDefaultTrack(QString());
    run(p, format, root() + QStringLiteral("/unknown"));
    EXPECT_EQ(rows(p.errors), QStringList({"Error|New Tag. - 0, Write Tag, Tag unknown.|unknown/A - Song.mp3"}));

    p.setDefaultTrack(QStringLiteral("7"));
    run(p, format, root() + QStringLiteral("/track"));
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|New Tag.|track/A - Song.mp3"}));
    fennick::FileHandler track;
    track.setFileName(at("track/A - Song.mp3"));
    EXPECT_EQ(track.ReadTag(), fennick::ID3V11);
    EXPECT_EQ(track.ID3v1xTag()->Track(), 7);

    run(p, format, root() + QStringLiteral("/readonly"));
    ASSERT_EQ(rows(p.errors).size(), 1);
    // The reason comes from the failed write and is not fixed here. The first check covers the
    // start of the row; the next one asks for more characters than a row with an empty reason
    // would have, so some reason must be there.
    EXPECT_TRUE(rows(p.errors).first().startsWith(QStringLiteral("Error|New Tag. - ")));
    EXPECT_GT(rows(p.errors).first().size(), QStringLiteral("Error|New Tag. - |readonly/A - Song.mp3").size());
    EXPECT_EQ(Mp3Fixture::read(at("readonly/A - Song.mp3")), readonlyBefore);
    expectRunEnded(p);
}

// The good file sorts last, so its Ok row shows that the run went on after both failures.
TEST_F(BatchPage, OneBadFileDoesNotEndTheRun)
{
    mp3("A - 99999.Song.mp3");
    // A folder whose name looks like an mp3 file. The run takes it up as an entry and must report
    // it as an error row instead of stopping.
    std::filesystem::create_directories(at("C - 03.Song3.mp3"));
    mp3("D - 04.Song4.mp3");
    Page p;
    p.chkTestMode->setChecked(false);
    run(p, QStringLiteral("Ar - Tr.Ti"));

    const QStringList errors = rows(p.errors);
    // An ASSERT, because the next lines index the list. The track 99999 is too large and gives
    // error 6, "Overflow", for that one file.
    ASSERT_EQ(errors.size(), 2) << errors.join("\n").toStdString();
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Error|6, "))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].endsWith(QStringLiteral("Overflow|A - 99999.Song.mp3"))) << errors[0].toStdString();
    EXPECT_TRUE(errors[1].endsWith(QStringLiteral("|C - 03.Song3.mp3"))) << errors[1].toStdString();
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|New Tag.|D - 04.Song4.mp3"}));
    expectRunEnded(p);
}

TEST_F(BatchPage, BackgroundProcessingFalseStopsTheRunAndTheEndStepsStillRun)
{
    mp3("a/A - Song.mp3");
    mp3("b/B - Song.mp3");
    Page p;
    // Idle, it changes nothing.
    p.page.setBackgroundProcessing(false);
    EXPECT_TRUE(p.said().isEmpty());
    EXPECT_FALSE(p.page.BackgroundProcessing());

    // Has to be on before the run, so that switching it off in the lambda is a real change.
    p.page.setBackgroundProcessing(true);
    // The lambda runs inside the page's own signal, before the files of folder b are handled. The
    // stop therefore takes effect between the folders: a's row is there and b's is not.
    QObject::connect(&p.page, &ucBatch::ShowMessage, [&](const QString& text) {
        if (text.endsWith(QStringLiteral("/b/")))
            p.page.setBackgroundProcessing(false);
    });
    run(p, QStringLiteral("Ar - Ti"));
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|Testmode: Don't write Tag.|a/A - Song.mp3"}));
    // Stopping must also close the progress window, not just end the scan.
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(p.said().contains(QStringLiteral("Processing cancelled")));
    expectRunEnded(p);
}

TEST_F(BatchPage, TheProgressWindowsCancelStopsTheRun)
{
    mp3("a/A - Song.mp3");
    mp3("b/B - Song.mp3");
    Page p;
    QObject::connect(&p.page, &ucBatch::ShowMessage, [&](const QString& text) {
        if (!text.endsWith(QStringLiteral("/b/")))
            return;
        frmProgress* window = progressWindow();
        ASSERT_NE(window, nullptr);
        // click() calls the connected slots before it returns, so the stop has been asked for by
        // the time the page is checked on the next lines.
        window->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
        // The page is usable again at once, while the scan still unwinds.
        EXPECT_TRUE(p.page.isEnabled());
    });
    run(p, QStringLiteral("Ar - Ti"));
    // Results gathered before the cancel stay in the list; the file in b is not reached.
    EXPECT_EQ(rows(p.ok), QStringList({"Ok|Testmode: Don't write Tag.|a/A - Song.mp3"}));
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_TRUE(p.said().contains(QStringLiteral("Processing cancelled")));
    expectRunEnded(p);
}

TEST_F(BatchPage, ARunWithoutAFormatIsRefused)
{
    auto empty = std::make_shared<TagFormats>();
    FormatEditorStandIn editor;
    // Attached before the page exists, so that the page finds this empty list as the shared one.
    // Otherwise its format box would not be empty.
    empty->Attach(&editor);
    mp3("A - Song.mp3");
    {
        Page p;
        EXPECT_EQ(p.cmbFormat->count(), 0);
        // The refusal is one message box, and its answer must be waiting before Ok is clicked.
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        p.txtPath->setText(root());
        p.page.cmdOk_Click();
        ASSERT_EQ(prompt.requests.size(), 1u);
        // Not even the placeholder row is there: a refused run stops before it fills the result
        // lists.
        EXPECT_EQ(p.ok->topLevelItemCount(), 0);
        EXPECT_FALSE(p.page.running());
        p.page.Terminate();
    }
    empty->Detach(&editor);
}

TEST_F(BatchPage, ASharedListNotifiedRefillsTheFormatBox)
{
    std::shared_ptr<TagFormats> shared;
    modTagFormat::LoadDefaultTagFormats(shared);
    FormatEditorStandIn editor;
    shared->Attach(&editor);
    {
        Page p;
        EXPECT_EQ(p.cmbFormat->count(), 3);
        // The last entry is chosen so that the jump back to the first one after the refill can be
        // seen.
        p.cmbFormat->setCurrentIndex(2);
        auto format = std::make_shared<TagFormat>();
        format->Add(modTagFormat::CreateTitleItem().get());
        shared->Add(format);
        // The new format is added first and then announced. The box goes from 3 to 4 entries and
        // starts again at index 0.
        shared->Notify();
        EXPECT_EQ(p.cmbFormat->count(), 4);
        EXPECT_EQ(p.cmbFormat->currentIndex(), 0);
        p.page.Terminate();
    }
    shared->Detach(&editor);
}

// A dropped file x.mp3 in Music/A gives Music/A, while the dropped folder Music/A gives Music,
// with or without a slash at the end.
TEST_F(BatchPage, DroppedFileGivesItsFolderADroppedFolderItsParent)
{
    std::filesystem::create_directories(at("Music/A"));
    mp3("Music/A/x.mp3");
    Page p;
    const struct {
        QString dropped;
        QString expected;
    } drops[] = {{root() + "/Music/A/x.mp3", root() + "/Music/A"},
                 {root() + "/Music/A", root() + "/Music"},
                 {root() + "/Music/A/", root() + "/Music"}};
    for (const auto& drop : drops) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(drop.dropped)});
        p.page.OLEDragDrop(&data);
        EXPECT_EQ(p.txtPath->text(), drop.expected) << drop.dropped.toStdString();
    }
    // Text without file addresses is refused with a message, and the path box keeps the folder
    // from the last good drop.
    QMimeData text;
    text.setText(QStringLiteral("/not/a/file/list"));
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    p.page.OLEDragDrop(&text);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Wrong data fromat (Only Files are valid)."));
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::None);
    EXPECT_EQ(prompt.requests[0].title, QStringLiteral("Tunewright"));
    EXPECT_EQ(p.txtPath->text(), root() + "/Music");
}

TEST_F(BatchPage, RecentFoldersKeepTheFiveNewestAndLastToTheNextPage)
{
    // On the heap, because this page must be ended and deleted before the second one is built and
    // reads what it saved.
    auto* first = new Page;
    auto* button = first->page.findChild<QToolButton*>(QStringLiteral("cmdChoosePath"));
    // The newest goes to the front and a repeated folder moves up instead of appearing twice.
    // After 6 the list is 6 5 4 3 2; choosing 3 again gives 3 6 5 4 2; then a and A push out 2 and
    // 4, leaving A a 3 6 5. Names that differ in case are different folders.
    for (const char* folder : {"/m/1", "/m/2", "/m/3", "/m/4", "/m/5", "/m/6", "/m/3", "/m/a", "/m/A"}) {
        prompt.files.push_back(QString::fromLatin1(folder));
        button->click();
    }
    prompt.files.push_back(QString()); // cancelled: nothing changes
    button->click();
    const cMRUFileList& mru = first->page.recentFolders();
    ASSERT_EQ(mru.FileCount(), 5);
    EXPECT_EQ(QStringList({mru.File(1), mru.File(2), mru.File(3), mru.File(4), mru.File(5)}),
              QStringList({"/m/A", "/m/a", "/m/3", "/m/6", "/m/5"}));
    EXPECT_EQ(first->txtPath->text(), QStringLiteral("/m/A"));

    // The recent-folder menu puts the chosen folder into the path box.
    prompt.menuChoices.push_back(QStringLiteral("mnuFile4"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    QApplication::sendEvent(button, &press);
    EXPECT_EQ(first->txtPath->text(), QStringLiteral("/m/3"));

    first->page.Terminate();
    delete first;
    Page second;
    // The order is as before the menu choice: picking /m/3 there changed the path box but did not
    // move the folder to the front.
    const cMRUFileList& again = second.page.recentFolders();
    ASSERT_EQ(again.FileCount(), 5);
    EXPECT_EQ(again.File(1), QStringLiteral("/m/A"));
    EXPECT_EQ(again.File(5), QStringLiteral("/m/5"));
    // The path box came back from the settings document.
    EXPECT_EQ(second.txtPath->text(), QStringLiteral("/m/3"));
    // Reads the saved document directly, without a page. The default "?" would show up if the
    // value were missing.
    XMLIniFile document;
    document.Initialize(ucBatch::SettingsFileName());
    EXPECT_EQ(document.getSectionValue("ucBatch", "ParsePath", "?"), QStringLiteral("/m/3"));
    EXPECT_TRUE(ucBatch::SettingsFileName().endsWith(QStringLiteral("/Settings_ucBatch.xml")));
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

TEST_F(BatchPage, ClickingResultsShowsTagsADoubleClickedPlaceholderDoesNothing)
{
    Mp3Fixture::Id3v1 old;
    old.title = "Present";
    mp3("X - Song.mp3", &old);
    Page p;
    p.page.show();
    auto audio = std::make_shared<AudioFile>();
    struct Player : IObserver {
        int updates = 0;
        void Update(const std::shared_ptr<ISubject>&) override { ++updates; }
        QString Key() const override { return QStringLiteral("ucPlayer"); }
    } player;
    audio->Attach(&player);
    // Counted after Attach, so that an update sent on attaching does not matter and the checks
    // below see just what the double clicks cause.
    const int before = player.updates;

    run(p, QStringLiteral("Ar - Ti"));
    QTreeWidgetItem* okRoot = p.trvFiles->topLevelItem(0);
    emit p.trvFiles->itemClicked(okRoot, 0);
    EXPECT_TRUE(p.ok->isVisible());
    // Clicking a file node fills both tag views: the new tag parsed from the name, with artist X,
    // and the old tag read from the file, with title Present.
    emit p.trvFiles->itemClicked(okRoot->child(0), 0);
    auto* newTag = p.page.findChild<ucID3v1xTag*>(QStringLiteral("ucNewTag"));
    auto* oldTag = p.page.findChild<ucID3v1xTag*>(QStringLiteral("ucOldTag"));
    EXPECT_EQ(newTag->findChild<QLineEdit*>(QStringLiteral("txtArtist"))->text(), QStringLiteral("X"));
    EXPECT_EQ(oldTag->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text(), QStringLiteral("Present"));

    // The Error list holds only its placeholder.
    p.errors->setCurrentItem(p.errors->topLevelItem(0));
    emit p.errors->itemDoubleClicked(p.errors->topLevelItem(0), 0);
    EXPECT_EQ(player.updates, before);
    // A file row makes the file the current audio file.
    p.ok->setCurrentItem(p.ok->topLevelItem(0));
    emit p.ok->itemDoubleClicked(p.ok->topLevelItem(0), 0);
    EXPECT_EQ(player.updates, before + 1);
    // The name is read from the subject the change manager hands out, because that is the object
    // the pages share.
    auto shared = std::dynamic_pointer_cast<AudioFile>(g_pChangeManager->GetSubject(audio));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->Name(), root() + QStringLiteral("/X - Song.mp3"));
    p.page.Terminate();
    // The player lives on this test's stack, so it must leave the subject before the test returns.
    audio->Detach(&player);
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

TEST_F(BatchPage, HostContract)
{
    Page p;
    EXPECT_EQ(p.page.Key(), QStringLiteral("ucBatch"));
    EXPECT_EQ(p.page.AppTitle(), QStringLiteral("Batch Processing"));
    EXPECT_EQ(p.page.Version(), QStringLiteral("0.6.2"));
    EXPECT_THROW(p.page.AppDescription(), AppError);
    // Qt returns true here only for a property the class declares; for an unknown name it would
    // add a dynamic one and return false. So this also proves that a host can set the value by
    // name.
    EXPECT_TRUE(p.page.setProperty("BackgroundProcessing", true));
    EXPECT_TRUE(p.page.BackgroundProcessing());
    p.page.Terminate();
}

} // namespace

TEST_F(BatchPage, TheHiddenProcessButtonsAltKeyTypesNothingIntoATagField)
{
    Page p;
    auto* title = p.defaultTag->findChild<QLineEdit*>(QStringLiteral("txtTitle"));
    // The field has to accept typing, or the unchanged text below would prove nothing about the
    // Alt key.
    p.defaultTag->Enabled(true);
    QTest::keyClicks(title, QStringLiteral("Song"));
    QTest::keyClick(title, Qt::Key_P, Qt::AltModifier);
    EXPECT_EQ(title->text(), QStringLiteral("Song"));
    EXPECT_FALSE(p.page.running());
}

TEST_F(BatchPage, EveryResultRowShowsTheOnePictureOfItsKind)
{
    mp3("A - Song.mp3");
    mp3("B - Song.mp3");
    mp3("bad.mp3");
    mp3("sub/C - Song.mp3");
    Page p;
    // Two runs, first in test mode and then writing, so the pictures are compared after the lists
    // have been filled a second time. In the second run the read-only B is the one error and the
    // other three files are Ok.
    run(p, QStringLiteral("Ar - Ti"));
    p.chkTestMode->setChecked(false);
    p.setDefaultTrack(QStringLiteral("1"));
    ::chmod(at("B - Song.mp3").c_str(), 0444);
    run(p, QStringLiteral("Ar - Ti"));
    ::chmod(at("B - Song.mp3").c_str(), 0644);

    // Made once and shared: the same picture (one cache key) on every row and node of a kind, and the picture
    // the style gives for that kind.
    ASSERT_EQ(p.ok->topLevelItemCount(), 3) << rows(p.ok).join('\n').toStdString();
    ASSERT_EQ(p.errors->topLevelItemCount(), 1) << rows(p.errors).join('\n').toStdString();
    const qint64 ok = p.ok->topLevelItem(0)->icon(0).cacheKey();
    const qint64 error = p.errors->topLevelItem(0)->icon(0).cacheKey();
    EXPECT_NE(ok, error);
    for (int i = 0; i < p.ok->topLevelItemCount(); ++i)
        EXPECT_EQ(p.ok->topLevelItem(i)->icon(0).cacheKey(), ok);
    for (int i = 0; i < p.errors->topLevelItemCount(); ++i)
        EXPECT_EQ(p.errors->topLevelItem(i)->icon(0).cacheKey(), error);
    QTreeWidgetItem* okRoot = p.trvFiles->topLevelItem(0);
    // With a single node there would be nothing to compare, and the next line reaches into the
    // first node's message.
    ASSERT_GT(okRoot->childCount(), 1);
    const qint64 info = okRoot->child(0)->child(0)->icon(0).cacheKey();
    for (int i = 0; i < okRoot->childCount(); ++i) {
        EXPECT_EQ(okRoot->child(i)->icon(0).cacheKey(), ok);
        EXPECT_EQ(okRoot->child(i)->child(0)->icon(0).cacheKey(), info);
    }
    // Compared at the style's largest size for it: once a view has shown an icon, Qt knows the true sizes of its
    // smaller pictures and scales a larger one for a 16 by 16 request, so that size depends on earlier tests.
    const QIcon style = p.page.style()->standardIcon(QStyle::SP_DialogApplyButton);
    // A default QSize is -1 by -1, whose product is 1, so a first size of 16 by 16 (256) replaces
    // it. If the style offers no size it stays invalid, and the ASSERT after the loop stops the
    // test.
    QSize largest;
    for (const QSize& size : style.availableSizes())
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    ASSERT_TRUE(largest.isValid());
    EXPECT_EQ(p.ok->topLevelItem(0)->icon(0).pixmap(largest).toImage(), style.pixmap(largest).toImage());
    expectRunEnded(p);
}

// The folder dialog starts at the folder in the path box, or in the program's folder while the box is empty.
TEST_F(BatchPage, TheFolderDialogStartsAtThePathBoxFolder)
{
    Page p;
    p.page.show();
    auto* button = p.page.findChild<QToolButton*>(QStringLiteral("cmdChoosePath"));
    // The box is emptied on purpose, so that the first dialog has to fall back to the program's
    // folder.
    p.txtPath->clear();
    prompt.files.push_back(root());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(prompt.fileRequests.size(), 1u);
    EXPECT_EQ(prompt.fileRequests[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(prompt.fileRequests[0].folder, AppPaths::programFolder());
    EXPECT_EQ(p.txtPath->text(), root());
    // An empty reply is a cancelled dialog. It still records where the dialog started, which is
    // now the folder chosen the first time.
    prompt.files.push_back(QString());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(prompt.fileRequests.size(), 2u);
    EXPECT_EQ(prompt.fileRequests[1].folder, root());
    p.page.Terminate();
}
