/*
 * Drives a tag editor page the way a user would: a test puts generated files in a temporary
 * folder, opens the page, clicks rows, triggers actions or sends keys, and then compares messages,
 * prompts, control states and the bytes on disk. The page shares its service register and its
 * observed subjects with the rest of the program through global managers, so anything it must find
 * there is registered before open(). Stored settings are likewise written before open() and read
 * back after closePage(). An answer to a question is queued before the action that asks it,
 * because the prompt is scripted. A few tests at lower level check the read-only attribute, the
 * settings document and the MPEG text without a page.
 */
#include "FullFileSystem.h"
#include "OrdinaryUser.h"
#include "TagEditorFixture.h"
#include "TestFiles.h"

#include "browse/MP3List.h"
#include "core/AudioFile.h"
#include "core/IServiceCall.h"
#include "core/IServiceCaller.h"
#include "core/ReadOnlyAttribute.h"
#include "core/ServiceManager.h"
#include "core/TagEditorSettings.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "media/MPEGInfoText.h"
#include "media/cMPEGHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Answer = PromptTypes::Answer;

QString stored(const QString& file, const char* section, const char* key)
{
    XMLIniFile document;
    document.Initialize(file);
    return document.getSectionValue(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

// The sections go into the document unescaped, so the caller passes well-formed XML. An ASSERT in
// this helper leaves the helper alone: the calling test would run on with no settings written.
void writeSettings(const QString& file, const QString& sections)
{
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The QFile closes when the function returns, which flushes the text before the caller opens a
    // page on it.
    out.write(("<?xml version=\"1.0\"?>\n<Sections>" + sections + "</Sections>\n").toUtf8());
}

// The caller owns the returned object, because handleDrop() takes it by reference; the tests hold
// it in a unique_ptr and can drop it more than once.
QMimeData* filesData(const QStringList& paths)
{
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls << QUrl::fromLocalFile(path);
    data->setUrls(urls);
    return data;
}

// Collects what the service manager hands out. The two lists grow together, so the same index in
// both describes one service.
class RecordingCaller : public IServiceCaller {
public:
    void AddService(const std::shared_ptr<IServiceCall>& call) override
    {
        keys << call->Key();
        implemented << call->HasImplementation();
    }
    QString Name() const override { return QStringLiteral("Recorder"); }
    QStringList keys;
    QList<bool> implemented;
};

// Adds nothing to the fixture; it gives the tests on the page a suite name of their own.
class TagEditorPage : public TagEditorFixture {};

} // namespace

// ---- set-up and settings

TEST_F(TagEditorPage, FirstStartTakesTheDefaultsAndWritesThemAtTheEnd)
{
    open();
    // Must hold before first() is called, since first() on an empty list is undefined. The first
    // message is checked because later steps of the start may add more.
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.first(), qMakePair(QStringLiteral("ID3v1x Tag Editor: Initializing..."), 0));
    EXPECT_TRUE(page->IsEditPanelVisible());
    EXPECT_TRUE(page->findChild<QWidget*>("picEditPanel")->isVisible());
    auto* formats = page->findChild<QComboBox*>("cmbFormat");
    EXPECT_EQ(formats->count(), 3);
    EXPECT_EQ(formats->currentIndex(), 0);
    EXPECT_EQ(page->batchWidth(), 6555);
    EXPECT_EQ(page->batchHeight(), 4335);
    EXPECT_TRUE(action("mnuReplaceFiles")->isChecked());
    EXPECT_FALSE(action("mnuAddFiles")->isChecked());
    EXPECT_TRUE(page->findChild<QCheckBox*>("chkOverwriteEmpty")->isChecked());
    // The form state leaves the five tagged commands visible and disabled.
    for (const char* key : {"tbrParse", "tbrRename", "tbrEdit", "tbrDelete", "tbrRemove", "tbrSave", "tbrCancel"}) {
        EXPECT_TRUE(action(key)->isVisible()) << key;
        EXPECT_FALSE(action(key)->isEnabled()) << key;
    }
    for (const char* key : {"tbrOptions", "tbrPlay", "tbrRefresh"})
        EXPECT_TRUE(action(key)->isEnabled()) << key;
    // The defaults live in memory while the page is open; the file appears with closePage(), so
    // the stored values can be read from there on and not before.
    EXPECT_FALSE(QFile::exists(settingsFile()));

    closePage();
    EXPECT_EQ(stored(settingsFile(), "Visibility", "EditPanelVisible"), "1");
    EXPECT_EQ(stored(settingsFile(), "Visibility", "TagFormatIndex"), "0");
    EXPECT_EQ(stored(settingsFile(), "BatchWindow", "Width"), "6555");
    EXPECT_EQ(stored(settingsFile(), "BatchWindow", "Height"), "4335");
    EXPECT_EQ(stored(settingsFile(), "DragAndDrop", "AddFiles"), "False");
    // The page left both shared subjects.
    EXPECT_FALSE(g_pChangeManager->Exists(std::make_shared<AudioFile>()));
    EXPECT_FALSE(g_pChangeManager->Exists(std::make_shared<TagFormats>()));
}

TEST_F(TagEditorPage, APageNeverInitialisedWritesNoSettings)
{
    // Built directly and not through open(), so closePage() meets a page that has loaded no
    // settings and has none worth storing.
    page = new ucTagEditor;
    closePage();
    EXPECT_FALSE(QFile::exists(settingsFile()));
}

TEST_F(TagEditorPage, StoredSettingsComeBackAndAnIndexPastTheListIsIgnored)
{
    // The list holds three formats with indexes 0 to 2, so 3 is the first index past its end. The
    // other values differ from the defaults, which shows that one unusable index does not throw
    // away the rest.
    writeSettings(settingsFile(), "<Section name=\"Visibility\"><EditPanelVisible>0</EditPanelVisible>"
                                  "<TagFormatIndex>3</TagFormatIndex></Section>"
                                  "<Section name=\"BatchWindow\"><Width>9000</Width><Height>5000</Height></Section>"
                                  "<Section name=\"DragAndDrop\"><AddFiles>True</AddFiles></Section>");
    open();
    EXPECT_FALSE(page->IsEditPanelVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("picEditPanel")->isVisible());
    EXPECT_EQ(page->findChild<QComboBox*>("cmbFormat")->currentIndex(), 0);
    EXPECT_EQ(page->batchWidth(), 9000);
    EXPECT_EQ(page->batchHeight(), 5000);
    EXPECT_TRUE(action("mnuAddFiles")->isChecked());
    // An index that is a number but too high is dropped without a question, unlike a value that
    // does not load as a number, which brings up a box.
    EXPECT_TRUE(prompt.requests.empty());
    closePage();
    // The service register keeps its publishers for the program's life: a second page needs a new one.
    g_pServiceManager = std::make_unique<ServiceManager>();

    // Written after closePage(), because closing stores the page's own settings in the same file
    // and would overwrite these. Index 2 is the last one that fits the list.
    writeSettings(settingsFile(), "<Section name=\"Visibility\"><TagFormatIndex>2</TagFormatIndex></Section>");
    open();
    EXPECT_EQ(page->findChild<QComboBox*>("cmbFormat")->currentIndex(), 2);
}

TEST_F(TagEditorPage, OverwriteButtonChecksAndUnchecksAllSevenBoxes)
{
    open();
    auto* button = page->findChild<QPushButton*>("cmdOverwrite");
    // True when all seven boxes are in the given state. With a mixture both boxes(true) and
    // boxes(false) are false, so a click that missed one box would be noticed.
    const auto boxes = [&](bool checked) {
        for (int index = 0; index < 7; ++index)
            if (page->findChild<QCheckBox*>(QStringLiteral("chkOverwrite%1").arg(index))->isChecked() != checked)
                return false;
        return true;
    };
    // The button's text stands for the present state and the tooltip for what the next click does,
    // so both change together with the boxes.
    EXPECT_EQ(button->text(), "o");
    EXPECT_EQ(button->toolTip(), "Uncheck all");
    EXPECT_TRUE(boxes(true));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(button->text(), "x");
    EXPECT_EQ(button->toolTip(), "Check all");
    EXPECT_TRUE(boxes(false));
}

TEST_F(TagEditorPage, FileCounterShowsHoursMinutesAndSeconds)
{
    open();
    // 3725 seconds are 1 * 3600 + 2 * 60 + 5, hence 1:02:05. Hours are not padded, minutes and
    // seconds take two digits.
    page->ShowFileCounter(2, 3725);
    EXPECT_EQ(counters.last(), "2 (1:02:05)");
    page->ShowFileCounter(0, 0);
    EXPECT_EQ(counters.last(), "0 (0:00:00)");
}

// ---- drops from the shell

TEST_F(TagEditorPage, DroppedFilesReplaceTheListAndOnlyMP3FilesGetRows)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    // The content comes from the same generator as the MP3 files, so it is the name that keeps
    // this file out of the list.
    const QString wav = mp3("b.wav", untagged());
    open();
    std::unique_ptr<QMimeData> data(filesData({a, wav}));
    // Drops the messages of the start, so that first() below is the one that opens the drop.
    messages.clear();
    page->handleDrop(*data);
    ASSERT_EQ(list().count(), 1);
    EXPECT_NE(row(a), nullptr);
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
    EXPECT_EQ(messages.first(), qMakePair(QStringLiteral("Adding file(s)..."), 0));
    EXPECT_EQ(lastMessage(), qMakePair(QString(), 0));
    EXPECT_EQ(counters.last(), QStringLiteral("1 (%1)").arg(MP3List::formatDuration(page->mp3List()->TotalDuration())));
    EXPECT_GT(page->mp3List()->TotalDuration(), -1);

    // The same file again refreshes its row.
    page->handleDrop(*data);
    // The menu is in replace mode by default; one row and not two shows that the earlier row did
    // not survive beside the new one.
    EXPECT_EQ(list().count(), 1);

    // A drop without any MP3 file still replaces the list in this mode, which leaves it empty and
    // the counter at zero.
    std::unique_ptr<QMimeData> only(filesData({wav}));
    page->handleDrop(*only);
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(counters.last(), "0 (0:00:00)");
}

// A folder or a FIFO under an MP3 name is no MP3 file: in either mode the drop passes it over like any other file
// that is not one, with no row and no message, and nothing opens the FIFO (which would wait for a writer).
TEST_F(TagEditorPage, ADroppedFolderOrFifoNamedMP3IsPassedOver)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString folder = QString::fromStdString(music.file("folder.mp3"));
    // The suffix is in capitals so that the name test is tried in both spellings, one with the
    // folder and one with the FIFO.
    const QString fifo = QString::fromStdString(music.file("fifo.MP3"));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0644), 0);
    open();
    // Replace mode comes first, as its last drop leaves the list empty and add mode then starts
    // without rows.
    for (const char* mode : {"mnuReplaceFiles", "mnuAddFiles"}) {
        SCOPED_TRACE(mode);
        action(mode)->trigger();
        std::unique_ptr<QMimeData> mixed(filesData({folder, a, fifo}));
        page->handleDrop(*mixed);
        std::unique_ptr<QMimeData> odd(filesData({folder, fifo}));
        // The second drop holds nothing usable. Replace mode clears the row the first drop made,
        // so 0 rows remain; add mode leaves that row alone, so 1 remains.
        page->handleDrop(*odd);
        const bool add = QLatin1String(mode) == QLatin1String("mnuAddFiles");
        ASSERT_EQ(list().count(), add ? 1 : 0);
        EXPECT_EQ(row(folder), nullptr);
        EXPECT_EQ(row(fifo), nullptr);
        // In add mode the drop that brought nothing must also leave the selection and the panel on
        // the file read before.
        if (add) {
            EXPECT_EQ(list().selectedItem(), row(a));
            EXPECT_EQ(field("txtTitle")->text(), "Alpha");
        }
        EXPECT_TRUE(prompt.requests.empty());
        EXPECT_TRUE(QFileInfo(folder).isDir());
    }
}

TEST_F(TagEditorPage, DropsOfTextNothingOrAnEmptyListAreRefusedAsTheirOwn)
{
    open();
    QMimeData text;
    text.setText(QStringLiteral("#MP3List#/x.mp3:#@:"));
    messages.clear();
    counters.clear();
    // Plain text is passed over in silence: neither a message nor a counter, whereas the two
    // refusals below set both.
    page->handleDrop(text);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(counters.isEmpty());

    QMimeData nothing;
    nothing.setData(QStringLiteral("application/x-other"), "x");
    page->handleDrop(nothing);
    // A refused drop shows a bare "0" without a duration, unlike the "0 (0:00:00)" of a list that
    // was emptied.
    EXPECT_EQ(counters.last(), "0");
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Wrong data format (Only Files are valid)."), 2));

    // The data does carry a URL, but not one of a local file, so nothing is left to process
    // although the name ends in .mp3. That counts as an empty drop with message kind 0, not as a
    // wrong format with kind 2.
    QMimeData empty;
    empty.setUrls({QUrl(QStringLiteral("https://example.org/a.mp3"))});
    page->handleDrop(empty);
    EXPECT_EQ(counters.last(), "0");
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("No Data to process."), 0));
}

TEST_F(TagEditorPage, AddModeKeepsTheRowsAndReadsTheLastOne)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    // Without this switch the second drop would replace the first and the count would be 1.
    action("mnuAddFiles")->trigger();
    std::unique_ptr<QMimeData> first(filesData({a}));
    std::unique_ptr<QMimeData> second(filesData({b}));
    page->handleDrop(*first);
    page->handleDrop(*second);
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(list().selectedItem(), row(b));
    EXPECT_EQ(field("txtTitle")->text(), "Beta");
}

// ---- services and observers

TEST_F(TagEditorPage, PublishesFourServicesAndAnswersThem)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", untagged());
    const QString elsewhere = mp3("c.mp3", tagged("Gamma"));
    open();
    RecordingCaller caller;
    g_pServiceManager->RegisterServiceCaller(&caller);
    // The caller's lists are compared after this call; four keys in this order mean that each
    // service was handed over once.
    g_pServiceManager->Notify();
    EXPECT_EQ(caller.keys, QStringList({"1_ucTagEditor", "2_ucTagEditor", "3_ucTagEditor", "4_ucTagEditor"}));
    // Three services report no implementation of their own, yet the page acts on their keys when
    // they are called below. The flag is therefore no reason to leave out a call.
    EXPECT_EQ(caller.implemented, QList<bool>({true, false, false, false}));

    // Play on a file without a row changes nothing.
    g_pServiceManager->CallService(QStringLiteral("2_ucTagEditor"), a);
    EXPECT_EQ(list().count(), 0);

    // Edit on a file without a row makes it the only one, read into the panel.
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), elsewhere);
    ASSERT_EQ(list().count(), 1);
    EXPECT_EQ(field("txtTitle")->text(), "Gamma");

    // All three files lie in the folder, so from here on each of them has a row for the services
    // to find.
    listFolder();
    g_pServiceManager->CallService(QStringLiteral("2_ucTagEditor"), a);
    EXPECT_EQ(ListView::smallIcon(row(a)), "Play");
    g_pServiceManager->CallService(QStringLiteral("4_ucTagEditor"), b);
    EXPECT_EQ(ListView::smallIcon(row(b)), "Pause");
    g_pServiceManager->CallService(QStringLiteral("3_ucTagEditor"), a);
    // Stop gives a row back the icon of its file, which depends on the tag: the tagged file gets
    // "MP3File", and the one without a tag gets "MP3FileWithoutTag" below.
    EXPECT_EQ(ListView::smallIcon(row(a)), "MP3File");
    g_pServiceManager->CallService(QStringLiteral("3_ucTagEditor"), b);
    // This row was paused and not playing, so stop has to work from either state.
    EXPECT_EQ(ListView::smallIcon(row(b)), "MP3FileWithoutTag");

    // Edit on a listed file selects only that row.
    list().selectAll();
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), a);
    // All rows were selected just before, so the single row left proves that the service clears
    // the selection and does not merely add to it.
    EXPECT_EQ(list().selectedRows(), QList<QTreeWidgetItem*>({row(a)}));
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
}

// Each step gives the shared file a new name and notifies by hand. The first finds an empty list
// and fills it, the second finds a row and leaves the list alone, the third is one the player does
// not take up.
TEST_F(TagEditorPage, CurrentAudioFileFillsAnEmptyListOnlyAndIsAnnouncedOnlyWhenItPlays)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString c = mp3("c.mp3", tagged("Gamma"));
    // The player, told of the file before this page as in the program, says "Play File" when it plays it.
    struct Player : IObserver {
        // Decides whether this observer answers an update with the play service, which stands for
        // the player succeeding or failing with the file.
        bool plays = true;
        void Update(const std::shared_ptr<ISubject>& subject) override
        {
            // An observer can be told of any kind of subject, so the cast filters for the audio
            // file. The name is tested too, because the file is known to the observers before it
            // has one.
            const auto file = std::dynamic_pointer_cast<AudioFile>(subject);
            if (plays && file && !file->Name().isEmpty())
                g_pServiceManager->CallService(QStringLiteral("2_ucTagEditor"), file->Name());
        }
        QString Key() const override { return QStringLiteral("ucPlayer"); }
    } player;
    auto current = std::make_shared<AudioFile>();
    // Attached before open() for two reasons: the page then finds this file as the current one and
    // does not make its own, and the player is told ahead of the page.
    current->Attach(&player);
    open();
    // Told of the current file while it has no name yet: nothing to show.
    EXPECT_EQ(list().count(), 0);
    EXPECT_TRUE(prompt.requests.empty());
    // Everything after this relies on the page watching this very object; with one of its own, the
    // notifications below would not reach it.
    ASSERT_EQ(page->audioFile(), current);
    current->setName(a);
    messages.clear();
    current->Notify();
    EXPECT_EQ(messages.first(), qMakePair(QStringLiteral("Playing file..."), 0));
    ASSERT_EQ(list().count(), 1);
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");

    current->setName(b);
    messages.clear();
    current->Notify();
    // The whole list of messages is compared, so anything beyond the announcement, such as one
    // from reading the new file, would fail. The row of the first file stays.
    EXPECT_EQ(messages, (QList<QPair<QString, int>>{{QStringLiteral("Playing file..."), 0}}));
    EXPECT_EQ(list().count(), 1);

    // A file the player could not play is not announced: the player's own message about it stays shown.
    player.plays = false;
    current->setName(c);
    messages.clear();
    current->Notify();
    EXPECT_TRUE(messages.isEmpty());
    // The page is closed first and the player detached next, since the player is a local object
    // and must not stay registered once the test returns.
    closePage();
    current->Detach(&player);
}

TEST_F(TagEditorPage, SharesRegisteredSubjectsAndFollowsTheFormatList)
{
    // Another page registered the formats and the current file first.
    struct Other : IObserver {
        void Update(const std::shared_ptr<ISubject>&) override {}
        QString Key() const override { return QStringLiteral("ucFormatEditor"); }
    } other;
    // Starts as a null pointer; the loader takes it by reference and puts the default list in it.
    std::shared_ptr<TagFormats> formats;
    modTagFormat::LoadDefaultTagFormats(formats);
    formats->Attach(&other);
    auto current = std::make_shared<AudioFile>();
    current->Attach(&other);
    open();
    EXPECT_EQ(page->tagFormats(), formats);
    EXPECT_EQ(page->audioFile(), current);

    auto* box = page->findChild<QComboBox*>("cmbFormat");
    // The selection is moved away from the first entry so that the reset can be seen: after
    // Notify() the box is refilled and stands at 0 again.
    box->setCurrentIndex(2);
    formats->Notify();
    EXPECT_EQ(box->currentIndex(), 0);
    closePage();
    // One observer is left, the one attached above. The page has thus taken itself off the list
    // without removing others or the shared subject.
    EXPECT_EQ(g_pChangeManager->Count(formats), 1);
    formats->Detach(&other);
    current->Detach(&other);
}

TEST_F(TagEditorPage, KeysReachTheToolbarOnlyWithAltAloneAndF5Refreshes)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    open();
    QWidget* target = &list();
    // No folder was listed before, so the one row found here comes from this key.
    QTest::keyClick(target, Qt::Key_F5, Qt::AltModifier);
    EXPECT_EQ(list().count(), 1);
    // Empties the list, so that the row expected next can come from plain F5 alone and is not left
    // over from the key with Alt.
    page->RemoveListItems(false);
    QTest::keyClick(target, Qt::Key_F5);
    ASSERT_EQ(list().count(), 1);
    click({a});
    ASSERT_TRUE(action("tbrEdit")->isEnabled());
    // Shift beside Alt must stop the shortcut. Save is enabled while an edit is open, so its state
    // tells whether Edit ran.
    QTest::keyClick(target, Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
    EXPECT_FALSE(action("tbrSave")->isEnabled());
    QTest::keyClick(target, Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(action("tbrSave")->isEnabled());
    // The list is locked during an edit, so the selection cannot move away from what the panel
    // shows.
    EXPECT_FALSE(list().isEnabled());
    // Alt+C cancels from a panel field.
    QTest::keyClick(field("txtTitle"), Qt::Key_C, Qt::AltModifier);
    EXPECT_FALSE(action("tbrSave")->isEnabled());

    // With Edit disabled Alt+E does nothing.
    page->RemoveListItems(false);
    // Switched off by hand, to test that the key respects the action's state and does not start
    // the command around it.
    action("tbrEdit")->setEnabled(false);
    QTest::keyClick(target, Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(action("tbrSave")->isEnabled());
}

TEST_F(TagEditorPage, SelectedApplicationNodeNamesTheNode)
{
    open();
    // A node outside any tree is enough here, as the text of the node is what the message needs.
    QTreeWidgetItem node(QStringList{QStringLiteral("Sub")});
    page->SelectedApplicationNode(&node);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "ID3v1x Tag Editor\r\nNode 'Sub' selected.");
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Information);
}

// ---- a row click

TEST_F(TagEditorPage, RowClickShowsTagID3v2AndMPEGData)
{
    Mp3Fixture::Recipe both = tagged("Alpha", 7);
    // An ID3v2 size keeps 7 bits in each byte, so a third byte of 32 means 32 * 128 = 4096. The
    // message says 4106 because it adds the 10 bytes of the tag's header.
    both.id3v2Size = 4096; // size bytes 0 0 32 0
    const QString a = mp3("a.mp3", both);
    const QString plain = mp3("plain.mp3", untagged());
    open();
    listFolder();
    click({a});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("ID3 Tag V2.3.0 found (4106 Bytes). ID3 Tag V1.1 found."), 0));
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
    // The track is padded to two digits for display, and the file name below is shown without its
    // suffix.
    EXPECT_EQ(field("txtTrack")->text(), "07");
    EXPECT_EQ(field("txtFile")->text(), "a");
    const QString info = page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText();
    // The edit box returns its lines with a plain line feed, although the text is built with
    // carriage return and line feed, so "\n" is right here.
    EXPECT_TRUE(info.startsWith(QStringLiteral("File size: %1 bytes\n").arg(bytes(a).size()))) << info.toStdString();
    EXPECT_TRUE(info.contains("MPEG 1.0 layer 3")) << info.toStdString();

    click({plain});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("There's no Tag available."), 0));
    EXPECT_EQ(field("txtTitle")->text(), "");
    // Removing and the toolbar's rename need a tag, which this file lacks; the rename in the menu
    // stays available without one.
    EXPECT_FALSE(action("tbrRemove")->isEnabled());
    EXPECT_FALSE(action("tbrRename")->isEnabled());
    EXPECT_TRUE(action("mnuRename")->isEnabled());
}

TEST_F(TagEditorPage, AZipArchiveNamedMp3IsShownAsSuch)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString zip = music.file("archive.mp3").c_str();
    Mp3Fixture::write(zip.toStdString(), std::vector<uint8_t>{'P', 'K', 3, 4, 20, 0, 0, 0, 0, 0, 0, 0});
    open();
    listFolder();
    // Fills the panel first, so that the empty fields below result from the click on the archive
    // and not from a page that had shown nothing yet.
    click({a});
    click({zip});
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("This is a ZIP-Archive"), 2));
    EXPECT_EQ(field("txtTitle")->text(), "");
    EXPECT_TRUE(page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText().isEmpty());
}

TEST_F(TagEditorPage, TheMPEGInformationFollowsTheFileAsASaveOrARemovalLeavesIt)
{
    const QString a = mp3("a.mp3", untagged());
    const QString b = mp3("b.mp3", untagged());
    // The size without a tag is the base for the whole test: an ID3v1 tag is 128 bytes at the end
    // of the file, so a save must show plain + 128 and a removal plain again.
    const qsizetype plain = static_cast<qsizetype>(bytes(a).size());
    open();
    listFolder();
    // Takes the first line of the text, which holds the file size; read anew on each call because
    // each step changes it.
    const auto fileSize = [this] {
        return page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText().section(QLatin1Char('\n'), 0, 0);
    };
    clickRow(a);
    ASSERT_EQ(fileSize(), QStringLiteral("File size: %1 bytes").arg(plain));

    press("tbrEdit");
    QTest::keyClicks(field("txtTitle"), QStringLiteral("Song"));
    press("tbrSave");
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    EXPECT_EQ(fileSize(), QStringLiteral("File size: %1 bytes").arg(plain + 128));

    // Removing asks for consent, so the answer has to be waiting before the button is pressed.
    prompt.answers = {Answer::Ok};
    press("tbrRemove");
    ASSERT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag removed."), 0));
    EXPECT_EQ(fileSize(), QStringLiteral("File size: %1 bytes").arg(plain));

    // Several files saved at once: the one whose information is shown is among them.
    clickRow(b);
    clickRow(a, Qt::ControlModifier);
    press("tbrEdit");
    QTest::keyClicks(field("txtYear"), QStringLiteral("1999"));
    press("tbrSave");
    // Both files had the same length without a tag, so the expected size is the same for each.
    // This also shows that the save reached the other file of the two.
    ASSERT_EQ(bytes(b).size(), static_cast<size_t>(plain + 128));
    EXPECT_EQ(fileSize(), QStringLiteral("File size: %1 bytes").arg(plain + 128));
}

TEST_F(TagEditorPage, AFolderWithoutMP3FilesLeavesThePanelEmptyAndItsCommandsOff)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    // Made before the page opens and the tree is read, so that it can be found there as a node.
    QDir(folder()).mkdir(QStringLiteral("empty"));
    open();
    listFolder();
    clickRow(a);
    ASSERT_TRUE(action("tbrEdit")->isEnabled());

    // A hidden or tiny tree has no usable rectangle for its nodes. It is sized, shown and scrolled
    // so that the click lands on the folder.
    tree.resize(400, 400);
    tree.show();
    QTreeWidgetItem* empty = explorer.nodeByKey(folder() + QStringLiteral("/empty"));
    ASSERT_NE(empty, nullptr);
    tree.scrollToItem(empty);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(empty).center());
    // The click may take effect later through the event loop, so the test waits for the empty list
    // and does not look at once.
    ASSERT_TRUE(QTest::qWaitFor([this] { return list().count() == 0; }));

    EXPECT_EQ(field("txtTitle")->text(), QString());
    EXPECT_EQ(field("txtFile")->text(), QString());
    EXPECT_TRUE(page->findChild<QPlainTextEdit*>("txtMPEGInfo")->toPlainText().isEmpty());
    for (const char* key : {"tbrEdit", "tbrRemove", "tbrRename", "tbrDelete"})
        EXPECT_FALSE(action(key)->isEnabled()) << key;
    // Edit's key does nothing now.
    QTest::keyClick(page, Qt::Key_E, Qt::AltModifier);
    EXPECT_FALSE(action("tbrSave")->isEnabled());
}

TEST(MPEGInfoText, TwelveLinesJoinedByCarriageReturnLineFeed)
{
    TempDir dir;
    Mp3Fixture::write(dir.file("a.mp3"), Mp3Fixture::Recipe{});
    cMPEGHeader header;
    ASSERT_TRUE(header.ReadHeader(QString::fromStdString(dir.file("a.mp3")), 1));
    const QStringList lines = MPEGInfoText::of(header).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[3], "MPEG 1.0 layer 3");
    EXPECT_TRUE(lines[4].startsWith("128 kbit/s, ")) << lines[4].toStdString();
    // Mode and emphasis are taken from the header itself, so the test checks how the line is put
    // together and not which words the header chooses.
    EXPECT_EQ(lines[5], "44100 Hz, " + header.Mode());
    EXPECT_EQ(lines[11], "Emphasis: " + header.Emphasis());
    // Finds a line feed that follows anything but a carriage return, so a match means that a line
    // was joined in another way.
    EXPECT_FALSE(MPEGInfoText::of(header).contains(QRegularExpression("[^\r]\n")));
}

// ---- the control-state table

TEST_F(TagEditorPage, ControlStatesFollowEachStepOfTheWorkflow)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    const QString plain = mp3("c.mp3", untagged());
    const QString zip = music.file("d.mp3").c_str();
    Mp3Fixture::write(zip.toStdString(), std::vector<uint8_t>{'P', 'K', 3, 4, 20, 1, 2, 3});
    open();
    listFolder();

    // save cancel edit parse refresh remove renameButton renameMenu delete panel list | ok cancel parse edit remove
    struct State {
        bool save, cancel, edit, parse, refresh, remove, renameButton, renameMenu, del, panel, list;
        bool hOk, hCancel, hParse, hEdit, hRemove;
        // Compares all 16 fields, so a new flag is checked without any further code.
        bool operator==(const State&) const = default;
    };
    // Reads the present state from the page. The checks inside also fail when a toolbar button and
    // its menu entry disagree, because the table holds one flag for both.
    const auto now = [&] {
        const auto h = page->hiddenButtons();
        // Actions that share one state must agree.
        EXPECT_EQ(action("tbrEdit")->isEnabled(), action("mnuEdit")->isEnabled());
        EXPECT_EQ(action("tbrRemove")->isEnabled(), action("mnuRemove")->isEnabled());
        EXPECT_EQ(action("tbrDelete")->isEnabled(), action("mnuDelete")->isEnabled());
        EXPECT_EQ(action("tbrSave")->isEnabled(), action("tbrCancel")->isEnabled());
        return State{action("tbrSave")->isEnabled(),
                     action("tbrCancel")->isEnabled(),
                     action("tbrEdit")->isEnabled(),
                     action("tbrParse")->isEnabled(),
                     action("tbrRefresh")->isEnabled(),
                     action("tbrRemove")->isEnabled(),
                     action("tbrRename")->isEnabled(),
                     action("mnuRename")->isEnabled(),
                     action("tbrDelete")->isEnabled(),
                     page->tagPanel()->Enabled(),
                     list().isEnabled(),
                     h.ok,
                     h.cancel,
                     h.parse,
                     h.edit,
                     h.remove};
    };
    // Turns a state into named numbers for the failure text, since a bare row of 16 flags is hard
    // to compare by eye.
    const auto describe = [](const State& s) {
        return QStringLiteral("save %1 cancel %2 edit %3 parse %4 refresh %5 remove %6 renameButton %7 renameMenu %8 "
                              "delete %9 panel %10 list %11 | ok %12 cancel %13 parse %14 edit %15 remove %16")
            .arg(s.save)
            .arg(s.cancel)
            .arg(s.edit)
            .arg(s.parse)
            .arg(s.refresh)
            .arg(s.remove)
            .arg(s.renameButton)
            .arg(s.renameMenu)
            .arg(s.del)
            .arg(s.panel)
            .arg(s.list)
            .arg(s.hOk)
            .arg(s.hCancel)
            .arg(s.hParse)
            .arg(s.hEdit)
            .arg(s.hRemove)
            .toStdString();
    };
    // One row of the table: what to do, and how the controls must stand afterwards.
    struct Step {
        const char* name;
        std::function<void()> run;
        State expected;
    };
    // The order matters, because each step starts from what the one before left. In the first row
    // edit, refresh, remove, both renames, delete and the list are on, while save, cancel, parse
    // and the panel are off. Parse is off for one chosen row and on for several; after a save of
    // several rows it is off again, but after a cancel it is back on.
    const Step steps[] = {
        {"click, file with a tag", [&] { click({a}); }, {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"edit", [&] { action("tbrEdit")->trigger(); }, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {"cancel, one row", [&] { action("tbrCancel")->trigger(); }, {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"click, file without a tag", [&] { click({plain}); }, {0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 1, 0}},
        {"click, ZIP archive", [&] { click({zip}); }, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}},
        {"click, file with a tag again", [&] { click({b}); }, {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"edit again", [&] { action("tbrEdit")->trigger(); }, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {"save done, one row", [&] { action("tbrSave")->trigger(); }, {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"click, several rows",
         [&] {
             click({a, b});
         },
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"edit, several rows", [&] { action("tbrEdit")->trigger(); }, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {"cancel, several rows",
         [&] { action("tbrCancel")->trigger(); },
         {0, 0, 1, 1, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
        {"edit, several rows again",
         [&] { action("tbrEdit")->trigger(); },
         {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 0, 1, 1, 1, 1, 0}},
        {"save done, several rows",
         [&] { action("tbrSave")->trigger(); },
         {0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 0, 1, 1}},
    };
    for (const Step& step : steps) {
        step.run();
        const State state = now();
        // An EXPECT and not an ASSERT, so the remaining steps still run and one wrong transition
        // does not hide the others.
        EXPECT_EQ(state, step.expected) << step.name << "\n  is       " << describe(state) << "\n  expected "
                                        << describe(step.expected);
    }
    // The saves in the table changed no field and met no locked file, so none of them had a reason
    // to ask.
    EXPECT_TRUE(prompt.requests.empty());
}

// ---- saving one file

TEST_F(TagEditorPage, SavingOneFileWritesThePanelAndRefreshesTheRow)
{
    const QString a = mp3("a.mp3", tagged("Alpha", 3));
    open();
    listFolder();
    click({a});
    action("tbrEdit")->trigger();
    QLineEdit* title = field("txtTitle");
    title->clear();
    QTest::keyClicks(title, "New Title");
    // Enter in a field saves.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    fennick::EID3TagConstants type{};
    // Reads the tag from the disk again and reports its version through the second argument. With
    // a track number of 3 the tag has to be version 1.1.
    const auto tag = readBack(a, &type);
    EXPECT_EQ(tag->Title(), "New Title");
    EXPECT_EQ(tag->Artist(), "Band");
    EXPECT_EQ(tag->Track(), 3);
    EXPECT_EQ(type, fennick::ID3V11);
    // The row must show the new title without the folder being listed again.
    EXPECT_EQ(row(a)->text(2), "New Title");
    EXPECT_TRUE(list().isEnabled());
}

TEST_F(TagEditorPage, SavingAFileThatWentAwayKeepsTheEditOpen)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    open();
    listFolder();
    click({a});
    action("tbrEdit")->trigger();
    // The file disappears after the edit has begun, so the save itself has to notice. The typed
    // values would be lost if it closed the edit.
    QFile::remove(a);
    action("tbrSave")->trigger();
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("The file '") + a + QStringLiteral("' does not exist"), 2));
    EXPECT_TRUE(action("tbrSave")->isEnabled());
    EXPECT_FALSE(list().isEnabled());
}

TEST_F(TagEditorPage, AReadOnlyFileIsSavedOnlyWhenTheUserAgrees)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    ::chmod(QFile::encodeName(a).constData(), 0444);
    // Kept to prove that a refusal leaves the file exactly as it was, since reading the tag back
    // would miss a change elsewhere in the file.
    const auto before = bytes(a);
    open();
    listFolder();
    click({a});
    action("tbrEdit")->trigger();
    field("txtTitle")->setText("Changed");

    // The first save is refused and leaves the edit open, which lets the second one go ahead with
    // the same typed title.
    prompt.answers.push_back(Answer::No);
    action("tbrSave")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& question = prompt.requests[0];
    EXPECT_EQ(question.text, "The file is read-only.\r\nRemove the read-only flag?");
    EXPECT_EQ(question.icon, PromptTypes::Icon::Question);
    EXPECT_EQ(question.buttons, PromptTypes::Buttons::YesNo);
    // The default is No, so that pressing Enter without thought does not change the file's
    // permissions.
    EXPECT_EQ(question.defaultAnswer, Answer::No);
    EXPECT_EQ(question.title, QApplication::applicationDisplayName());
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not saved (file is read only)."), 1));
    EXPECT_EQ(bytes(a), before);
    EXPECT_TRUE(action("tbrSave")->isEnabled());

    prompt.answers.push_back(Answer::Yes);
    action("tbrSave")->trigger();
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
    // 0444 with the owner's write bit 0200 added gives 0644; the file stays writable after the
    // save, as the flag is not put back.
    EXPECT_EQ(modeOf(a), mode_t(0644));
    EXPECT_EQ(readBack(a)->Title(), "Changed");
}

TEST_F(TagEditorPage, ALibraryRefusalShowsItsRecordAndKeepsTheEditOpen)
{
    // A file without a tag on a file system that runs full: the tag's 128 bytes find no room.
    FullFileSystem full;
    const std::string target = full.file("a.mp3");
    Mp3Fixture::Recipe recipe = untagged();
    // Whole pages: the tag cannot slip into room left in the file's last one.
    recipe.frames = 19;
    // Fills the file up to exactly 8192 bytes. The frames must build to no more than that, because
    // the sizes are unsigned and a negative difference would wrap to a huge number.
    recipe.junk.resize(8192 - Mp3Fixture::build(recipe).size(), 0);
    Mp3Fixture::write(target, recipe);
    const QString a = folder() + QStringLiteral("/a.mp3");
    // The page lists the test's own folder, so a link brings in the file that lives on the small
    // file system.
    std::filesystem::create_symlink(target, a.toStdString());
    open();
    listFolder();
    click({a});
    action("tbrEdit")->trigger();
    // Filled after the edit has begun, so that listing and reading the file work as usual and the
    // save is the step that runs out of room.
    full.fill();
    action("tbrSave")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains("'" + a + "'")) << prompt.requests[0].text.toStdString();
    // Here the failure is the library's and is shown in a box as well; the edit stays open, so the
    // user can make room and save again.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not saved."), 4));
    EXPECT_TRUE(action("tbrSave")->isEnabled());
    EXPECT_TRUE(page->tagPanel()->Enabled());
}

// ---- saving several files

TEST_F(TagEditorPage, SavingSeveralFilesWritesOnlyTheChangedFields)
{
    // The three files cover the cases that differ: a tag that is writable, a tag behind a
    // read-only flag, and no tag at all.
    const QString a = mp3("a.mp3", tagged("Alpha", 1, "1990"));
    const QString b = mp3("b.mp3", tagged("Beta", 2, "1991"));
    const QString plain = mp3("c.mp3", untagged());
    ::chmod(QFile::encodeName(b).constData(), 0444);
    open();
    listFolder();
    click({a, b, plain});
    EXPECT_TRUE(page->findChild<QWidget*>("picWarning")->isVisible());
    action("tbrEdit")->trigger();
    // Typing marks the year as changed; the other fields stay unmarked and must keep the value
    // each file has of its own.
    QTest::keyClicks(field("txtYear"), "2024");
    action("tbrSave")->trigger();
    // With several files the read-only flag of the second one is cleared without a question,
    // whereas a single file asks first.
    EXPECT_TRUE(prompt.requests.empty());
    EXPECT_EQ(lastMessage(), qMakePair(QString(), 0));

    const auto first = readBack(a);
    EXPECT_EQ(first->Title(), "Alpha");
    EXPECT_EQ(first->Track(), 1);
    EXPECT_EQ(first->Year(), "2024");
    const auto second = readBack(b);
    EXPECT_EQ(second->Title(), "Beta");
    EXPECT_EQ(second->Year(), "2024");
    EXPECT_EQ(modeOf(b) & S_IWUSR, mode_t(S_IWUSR));
    fennick::EID3TagConstants type{};
    const auto third = readBack(plain, &type);
    // The new tag has no track, so it is version 1.0. The fields nobody typed hold the empty
    // values of a new tag, among them genre 255, which means none.
    EXPECT_EQ(type, fennick::ID3V1);
    EXPECT_EQ(third->Year(), "2024");
    EXPECT_EQ(third->Title(), "");
    EXPECT_EQ(third->Genre(), 255);
    EXPECT_EQ(third->Track(), 0);
    EXPECT_EQ(page->tagPanel()->VisibilityMode(), -1);
}

TEST_F(TagEditorPage, AFileTheUserCannotWriteIsNotSavedAloneOrAmongSeveralAndIsNamedAsReadOnly)
{
    // The probe is a temporary object and its effect ends with the condition, so the files below
    // are prepared as root again.
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* user = OrdinaryUser::account();
    // The user's own folder, holding another user's files beside the user's own.
    const QString a = mp3("a.mp3", tagged("Alpha")); // another user's
    const QString b = mp3("b.mp3", tagged("Beta"));  // the user's own, read-only
    const QString c = mp3("c.mp3", untagged());      // another user's, without a tag
    const QString d = mp3("d.mp3", tagged("Delta")); // the user's own
    // Gives the folder and two of the files to the ordinary user. The other two keep their owner,
    // so that user can read them but neither write them nor change their mode.
    for (const QString& own : {folder(), b, d})
        ASSERT_EQ(::chown(QFile::encodeName(own).constData(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(b).constData(), 0444), 0);
    // Opened to everyone, so that the acting user can write in this folder during the save.
    ASSERT_EQ(::chmod(QFile::encodeName(settingsFolder()).constData(), 0777), 0);
    const auto theirs = std::make_pair(bytes(a), bytes(c));
    open();
    listFolder();

    // One file the user cannot write is read-only to them; its flag, which is not theirs, is not offered.
    clickRow(a);
    press("tbrEdit");
    QTest::keyClicks(field("txtTitle"), "X");
    {
        // Lasts until the brace closes, so just the save runs as the ordinary user and the checks
        // after it run as root.
        const OrdinaryUser acting;
        press("tbrSave");
    }
    EXPECT_TRUE(prompt.requests.empty());
    // Kind 2 and no question, unlike the kind 1 after the user has answered No: here there was
    // nothing the user could have agreed to.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not saved (file is read only)."), 2));
    press("tbrCancel");

    // Among several, such a file is left as it is and named; the user's own read-only flag goes without a
    // question, and the other files are written.
    clickRow(a);
    // Ctrl adds each row to the selection, and the first file is clicked without it to start
    // afresh.
    for (const QString& next : {b, c, d})
        clickRow(next, Qt::ControlModifier);
    press("tbrEdit");
    QTest::keyClicks(field("txtYear"), "2024");
    {
        const OrdinaryUser acting;
        press("tbrSave");
    }
    EXPECT_TRUE(prompt.requests.empty());
    // The message names just the two files of the other owner. The locked file of the user's own
    // is not in it, because its flag could be cleared and the file was written.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Not written, read-only: a.mp3, c.mp3."), 2));
    EXPECT_EQ(std::make_pair(bytes(a), bytes(c)), theirs);
    EXPECT_EQ(readBack(b)->Year(), "2024");
    EXPECT_EQ(modeOf(b), mode_t(0644));
    EXPECT_EQ(readBack(d)->Year(), "2024");
    // A file passed over as read-only does not keep the edit open, whereas an error while writing
    // does.
    EXPECT_FALSE(action("tbrSave")->isEnabled()) << "the edit ends";
    EXPECT_FALSE(QFile::exists(basUtilities::ErrorLogFile())) << "nothing failed";
}

TEST_F(TagEditorPage, ATrackTypedForSeveralFilesReachesVersionOneZeroFilesToo)
{
    // Without a track the tag is version 1.0, which has no place for one. Typing 9 has to turn it
    // into version 1.1, while the second file has that version already.
    Mp3Fixture::Recipe old = tagged("Old", -1);
    const QString a = mp3("a.mp3", old);
    const QString b = mp3("b.mp3", tagged("New", 4));
    open();
    listFolder();
    click({a, b});
    action("tbrEdit")->trigger();
    QTest::keyClicks(field("txtTrack"), "9");
    action("tbrSave")->trigger();
    fennick::EID3TagConstants type{};
    EXPECT_EQ(readBack(a, &type)->Track(), 9);
    EXPECT_EQ(type, fennick::ID3V11);
    EXPECT_EQ(readBack(b)->Track(), 9);
}

TEST_F(TagEditorPage, CancelWithSeveralRowsWritesNothingCancelled)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    open();
    listFolder();
    click({a, b});
    action("tbrEdit")->trigger();
    // The typed album is what must vanish: if the cancel left the field marked as changed, the
    // next save would write it to both files.
    QTest::keyClicks(field("txtAlbum"), "Typed");
    action("tbrCancel")->trigger();
    // The panel stands for the two files again: empty, greyed, no field marked as changed.
    EXPECT_EQ(field("txtAlbum")->text(), "");
    EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtAlbum")));
    EXPECT_FALSE(page->tagPanel()->AlbumChanged());
    EXPECT_FALSE(page->tagPanel()->Enabled());
    EXPECT_TRUE(page->findChild<QWidget*>("picWarning")->isVisible());
    EXPECT_EQ(readBack(a)->Album(), "Record");

    // The next edit that changes only the year writes only the year.
    action("tbrEdit")->trigger();
    QTest::keyClicks(field("txtYear"), "2020");
    action("tbrSave")->trigger();
    for (const QString& file : {a, b}) {
        EXPECT_EQ(readBack(file)->Album(), "Record") << file.toStdString();
        EXPECT_EQ(readBack(file)->Year(), "2020") << file.toStdString();
    }
}

// ---- parsing and removing

TEST_F(TagEditorPage, ParseTagFillsFieldsOrSaysWhatIsMissing)
{
    open();
    std::shared_ptr<TagFormats> formats = page->tagFormats();
    ASSERT_EQ(formats->Count(), 3);
    // Item() counts from 1, while the box on the page counts from 0, so the format at Item(3) is
    // index 2 there.
    const TagFormat& full = *formats->Item(1);   // Ar - Al - Tr.Ti
    const TagFormat& simple = *formats->Item(2); // Ar - Ti
    const TagFormat& track = *formats->Item(3);  // Ar - Tr.Ti

    fennick::Tag tag;
    // The name without folder and suffix is "Band - Song". The separator of the format splits it
    // into "Band" for the artist and "Song" for the title; no track is set, so the type is version
    // 1.0.
    EXPECT_TRUE(page->ParseTag("/m/Band - Song.mp3", simple, tag));
    EXPECT_EQ(tag.Artist(), "Band");
    EXPECT_EQ(tag.Title(), "Song");
    EXPECT_EQ(tag.Album(), "");
    EXPECT_EQ(tag.TagType(), fennick::ID3V1);
    EXPECT_EQ(page->LastError().Mode, 0);
    EXPECT_EQ(page->LastError().Source, "Tag parsed");

    fennick::Tag badTrack;
    // The part before the dot is "x1", which is no number. The parts are filled one after another,
    // so the artist is already set when this fails; a caller cannot take the tag as unchanged
    // after false.
    EXPECT_FALSE(page->ParseTag("/m/Band - x1.Song.mp3", track, badTrack));
    EXPECT_EQ(page->LastError().Source, "ucTagEditor::ParseTag()");
    EXPECT_EQ(page->LastError().Description, "Getting TagAttributeString 'Track' - Unable to get track. Value: x1");
    EXPECT_EQ(badTrack.Artist(), "Band");

    fennick::Tag missing;
    // The name has none of the separators, so no part can be assigned and all four are listed.
    // This counts as a plain mismatch with Mode 1.
    EXPECT_FALSE(page->ParseTag("/m/Song.mp3", full, missing));
    EXPECT_EQ(page->LastError().Mode, 1);
    EXPECT_EQ(page->LastError().Source, "Tag NOT parsed");
    EXPECT_EQ(page->LastError().Description,
              "unable to parse tag:  Artist is missing; Album is missing; Title is missing; Track is missing;");
}

TEST_F(TagEditorPage, ParseButtonFillsThePanelFromTheFileNameWithoutWriting)
{
    const QString a = mp3("Band - 05.Song.mp3", untagged());
    const QString odd = mp3("odd.mp3", untagged());
    const auto before = bytes(a);
    open();
    // Index 2 is the third format, which takes "Band", "05" and "Song" out of the first file's
    // name.
    chooseFormat(2); // Ar - Tr.Ti
    listFolder();
    click({a});
    action("tbrEdit")->trigger();
    action("tbrParse")->trigger();
    EXPECT_EQ(field("txtArtist")->text(), "Band");
    EXPECT_EQ(field("txtTitle")->text(), "Song");
    EXPECT_EQ(field("txtTrack")->text(), "05");
    // Parsing changes the panel alone. The file keeps its bytes until a save follows.
    EXPECT_EQ(bytes(a), before);
    EXPECT_TRUE(prompt.requests.empty());

    // A name the format does not fit: the record in a box.
    action("tbrCancel")->trigger();
    // The edit was cancelled just before, as the list takes no click while one is open.
    click({odd});
    action("tbrEdit")->trigger();
    action("tbrParse")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.startsWith("Tag NOT parsed\r\nunable to parse tag:  Artist is missing;"))
        << prompt.requests[0].text.toStdString();
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Exclamation);
}

TEST_F(TagEditorPage, RemoveTagReportsItsOutcomeInTheRecord)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString plain = mp3("b.mp3", untagged());
    open();
    listFolder();
    const size_t size = bytes(a).size();
    // The result is true although nothing was removed, so it does not tell the two cases apart.
    // Mode in LastError() does: 1 for a file without a tag, 0 for a tag removed.
    EXPECT_TRUE(page->removeTag(row(plain)));
    EXPECT_EQ(page->LastError().Mode, 1);
    const QString refused = "Tag not removed. 0, RemoveTag, '" + plain + "': The file has no ID3v1x tag.";
    EXPECT_EQ(page->LastError().Description, refused);
    EXPECT_EQ(lastMessage(), qMakePair(refused, 0));

    EXPECT_TRUE(page->removeTag(row(a)));
    EXPECT_EQ(page->LastError().Mode, 0);
    EXPECT_EQ(page->LastError().Source, "Tag removed.");
    // The tag's 128 bytes are gone from the end, and the row's icon has to follow at once.
    EXPECT_EQ(bytes(a).size(), size - 128);
    EXPECT_EQ(ListView::smallIcon(row(a)), "MP3FileWithoutTag");
}

TEST_F(TagEditorPage, RemovingTheSelectedTagAsksFirst)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const auto before = bytes(a);
    open();
    listFolder();
    click({a});
    // The refusal comes first, while the tag is still there, so one file serves for both answers.
    prompt.answers.push_back(Answer::Cancel);
    action("tbrRemove")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, "Do you really want to REMOVE the ID3v1x TAG?");
    EXPECT_EQ(prompt.requests[0].buttons, PromptTypes::Buttons::OkCancel);
    EXPECT_EQ(prompt.requests[0].defaultAnswer, Answer::Cancel);
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag not removed."), 2));
    EXPECT_EQ(bytes(a), before);

    prompt.answers.push_back(Answer::Ok);
    action("tbrRemove")->trigger();
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag removed."), 0));
    // Compares with the original file less its last 128 bytes, which shows that the removal cut
    // the tag off and touched nothing before it.
    EXPECT_EQ(bytes(a), std::vector<uint8_t>(before.begin(), before.end() - 128));
    EXPECT_EQ(field("txtTitle")->text(), "");
}

TEST(ReadOnlyAttribute, ClearingAddsTheOwnersWriteBitOnly)
{
    TempDir dir;
    const QString path = QString::fromStdString(dir.file("a.mp3"));
    Mp3Fixture::write(path.toStdString(), Mp3Fixture::Recipe{});
    ::chmod(QFile::encodeName(path).constData(), 0454);
    EXPECT_TRUE(ReadOnlyAttribute::isSet(path));
    EXPECT_TRUE(ReadOnlyAttribute::clear(path));
    EXPECT_FALSE(ReadOnlyAttribute::isSet(path));
    // 0454 with 0200 added is 0654: the rights of the group and of others stay as they were.
    EXPECT_EQ(modeOf(path), mode_t(0654));
    // A path that does not exist does not count as read-only, so a missing file is reported as
    // missing and not as locked.
    EXPECT_FALSE(ReadOnlyAttribute::isSet(path + "x"));
}

TEST(ReadOnlyAttribute, AnOrdinaryUsersFileIsReadOnlyWhenTheyCannotWriteItWhateverItsOwnersBit)
{
    if (!OrdinaryUser().acting())
        GTEST_SKIP() << "only root can act as an ordinary user";
    const passwd* nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    TempDir dir;
    // The ordinary user has to pass through this folder to reach the files at all; otherwise each
    // check below would fail for the wrong reason.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Writes a file and sets its owner and mode. With theirs set to true it stays with the user
    // running the test, with false it goes to the ordinary user.
    const auto file = [&](const char* name, mode_t mode, bool theirs) {
        const QString path = QString::fromStdString(dir.file(name));
        Mp3Fixture::write(path.toStdString(), Mp3Fixture::Recipe{});
        if (!theirs) {
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        }
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        return path;
    };
    const QString others = file("others.mp3", 0644, true);
    const QString shared = file("shared.mp3", 0666, true);
    const QString own = file("own.mp3", 0644, false);
    const QString ownLocked = file("locked.mp3", 0444, false);

    // From here to the end everything runs as the ordinary user. Declared after the folder, it is
    // destroyed before it, so the folder is cleaned up with the full rights again.
    const OrdinaryUser user;
    // The owner's write bit is set, but this user falls under the bits for others, which allow
    // reading alone. A file's mode can be changed by its owner or root, so the flag cannot be
    // cleared either.
    EXPECT_TRUE(ReadOnlyAttribute::isSet(others));
    EXPECT_FALSE(ReadOnlyAttribute::canClear(others));
    EXPECT_FALSE(ReadOnlyAttribute::clear(others));
    EXPECT_EQ(modeOf(others), mode_t(0644));
    // Same owner as above, but 0666 lets others write, so ownership alone does not make a file
    // read-only.
    EXPECT_FALSE(ReadOnlyAttribute::isSet(shared));
    EXPECT_FALSE(ReadOnlyAttribute::isSet(own));
    // The user owns this one and lacks just the write bit, which is the case that clear() can
    // mend.
    EXPECT_TRUE(ReadOnlyAttribute::isSet(ownLocked));
    EXPECT_TRUE(ReadOnlyAttribute::canClear(ownLocked));
    EXPECT_TRUE(ReadOnlyAttribute::clear(ownLocked));
    EXPECT_FALSE(ReadOnlyAttribute::isSet(ownLocked));
}

TEST(TagEditorSettings, AnythingButOneHidesThePanelAndBadNumbersKeepTheirDefaults)
{
    TempDir dir;
    ScriptedPrompt prompt;
    const QString file = QString::fromStdString(dir.file("Settings_ucTagEditor.xml"));
    // Each value tests a rule: "yes" is not "1" and hides the panel, 99999 and "wide" do not load,
    // " 5000 " loads despite its spaces, and "true" counts although the page itself writes such
    // values with a capital letter.
    writeSettings(file, "<Section name=\"Visibility\"><EditPanelVisible>yes</EditPanelVisible>"
                        "<TagFormatIndex>99999</TagFormatIndex></Section>"
                        "<Section name=\"BatchWindow\"><Width>wide</Width><Height> 5000 </Height></Section>"
                        "<Section name=\"DragAndDrop\"><AddFiles>true</AddFiles></Section>");
    // Kept for comparison, because loading a document with bad values sets a copy aside that must
    // equal it byte for byte.
    const QByteArray original = readAll(file);
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    const TagEditorSettings stored = TagEditorSettings::load(file);
    EXPECT_FALSE(stored.editPanelVisible);
    EXPECT_EQ(stored.tagFormatIndex, -1);
    EXPECT_EQ(stored.batchWidth, 6555);
    EXPECT_EQ(stored.batchHeight, 5000);
    EXPECT_TRUE(stored.addFiles);
    // The numbers that do not load: the document is kept aside, and the first is named.
    ASSERT_EQ(prompt.requests.size(), 1u);
    // Two numbers are bad, yet there is one box, and it names the one that comes first in the
    // document.
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("the value Visibility/TagFormatIndex does not load")))
        << prompt.requests[0].text.toStdString();
    const QStringList kept = QDir(QString::fromStdString(dir.path().string()))
                                 .entryList({QStringLiteral("Settings_ucTagEditor.xml.broken-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(readAll(QString::fromStdString(dir.file(kept[0].toStdString()))), original);

    // Starts from the defaults, so the panel counts as visible when the document is read back.
    TagEditorSettings changed;
    changed.tagFormatIndex = 2;
    changed.addFiles = true;
    changed.save(file);
    const TagEditorSettings back = TagEditorSettings::load(file);
    EXPECT_TRUE(back.editPanelVisible);
    EXPECT_EQ(back.tagFormatIndex, 2);
    EXPECT_TRUE(back.addFiles);
    // Still the one box from the first load: the saved document has replaced the damaged one and
    // loads without a question.
    EXPECT_EQ(prompt.requests.size(), 1u);
}

TEST_F(TagEditorPage, AFileThatCannotBeWrittenEndsASaveOfSeveralWithTheLibrarysError)
{
    // Three files, so that the one that fails has one before it and one after it.
    const QString a = mp3("a.mp3", tagged("Alpha", 1, "1990"));
    const QString b = mp3("b.mp3", tagged("Beta", 2, "1991"));
    const QString c = mp3("c.mp3", tagged("Gamma", 3, "1992"));
    open();
    listFolder();
    click({a, b, c});
    action("tbrEdit")->trigger();
    QTest::keyClicks(field("txtYear"), "2024");
    // An empty file in place of the second one: the library writes no tag to a file without audio.
    Mp3Fixture::write(b.toStdString(), std::vector<uint8_t>{});
    // The files are written in the order of the list, and the save stops at the first error
    // instead of going on to the third file.
    action("tbrSave")->trigger();
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Critical);
    EXPECT_EQ(prompt.requests[0].buttons, PromptTypes::Buttons::Ok);
    EXPECT_TRUE(prompt.requests[0].text.contains("Write Tag")) << prompt.requests[0].text.toStdString();
    // The message and the error log name the file.
    EXPECT_TRUE(prompt.requests[0].text.contains("'" + b + "': ")) << prompt.requests[0].text.toStdString();
    const QString log = QString::fromLocal8Bit(readAll(basUtilities::ErrorLogFile()));
    // One line end means one entry, so the failure is logged once and not again for the files that
    // were not reached.
    EXPECT_EQ(log.count("\r\n"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("'" + b + "': ")) << log.toStdString();
    // The file before stays written, the one after is not touched; the edit stays open.
    EXPECT_EQ(readBack(a)->Year(), "2024");
    EXPECT_EQ(readBack(c)->Year(), "1992");
    EXPECT_TRUE(action("tbrSave")->isEnabled());
    // After this error Edit is disabled, although it stays enabled during an edit that has met
    // none; Save remains on, so the user can try again.
    EXPECT_FALSE(action("tbrEdit")->isEnabled());
    EXPECT_FALSE(action("tbrRemove")->isEnabled());
    EXPECT_FALSE(page->hiddenButtons().edit);
    EXPECT_FALSE(page->hiddenButtons().remove);
}

TEST_F(TagEditorPage, AChosenFolderThatWentAwayLeavesThePageUsable)
{
    mp3("a.mp3", tagged("Alpha"));
    open();
    listFolder();
    // The page still remembers the folder as chosen, so refreshing makes it look for something
    // that is gone.
    std::filesystem::remove_all(music.path());
    page->RefreshList();
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("The folder does not exist."), 2));
    EXPECT_EQ(list().count(), 0);
    // A refresh that ends early must still switch the page and its list back on and hide the other
    // panel, or the user would be stuck.
    EXPECT_TRUE(page->isEnabled());
    EXPECT_TRUE(list().isVisible());
    EXPECT_FALSE(page->findChild<QWidget*>("picData")->isVisible());
    EXPECT_EQ(counters.last(), "0 (0:00:00)");
}

TEST_F(TagEditorPage, RemovingListItemsTakesRowsOffTheListAndLeavesTheFiles)
{
    Mp3Fixture::Recipe longer = tagged("Alpha");
    // Longer than the usual file so that one file counts for whole seconds in the total; with a
    // very short one the total might not drop when its row goes.
    longer.frames = 120; // about three seconds
    const QString a = mp3("a.mp3", longer);
    const QString b = mp3("b.mp3", longer);
    open();
    listFolder();
    const int32_t total = page->mp3List()->TotalDuration();
    click({a});
    // True takes off the selected rows; elsewhere false is passed to empty the whole list.
    page->RemoveListItems(true);
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(row(a), nullptr);
    // The duration of the removed file has to be subtracted, since the counter is made from this
    // total.
    EXPECT_LT(page->mp3List()->TotalDuration(), total);
    EXPECT_TRUE(QFile::exists(a));
    // Every row selected: the whole list goes, and the panel is cleared.
    click({b});
    page->RemoveListItems(true);
    EXPECT_EQ(list().count(), 0);
    EXPECT_EQ(field("txtTitle")->text(), "");
    EXPECT_EQ(counters.last(), "0 (0:00:00)");
    EXPECT_TRUE(QFile::exists(b));
}

TEST_F(TagEditorPage, ASaveThatStoresOtherwiseThanTypedSaysWhichFieldsChanged)
{
    Mp3Fixture::Recipe old = tagged("Old", -1); // v1.0: a comment of 30 characters fits
    old.tag.comment = std::string(30, 'c');
    const QString a = mp3("a.mp3", old);
    const QString b = mp3("b.mp3", tagged("Beta", 3));
    const QString c = mp3("c.mp3", tagged("Gamma", 4));
    open();
    listFolder();
    page->activateWindow();
    // The fields take keys and focus as in real use, which needs an active window, so the test
    // stops here if none can be had.
    ASSERT_TRUE(QTest::qWaitForWindowActive(page));
    // Keys of a Cyrillic keyboard layout: their text is not Latin.
    const auto typeText = [](QWidget* box, const QString& text) {
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    };

    // One file: a Cyrillic title, and a track that leaves the comment 28 characters.
    clickRow(a);
    ASSERT_EQ(field("txtComment")->text().size(), 30);
    press("tbrEdit");
    field("txtTitle")->selectAll();
    typeText(field("txtTitle"), QStringLiteral("Песня"));
    ASSERT_EQ(field("txtTitle")->text(), QStringLiteral("Песня"));
    // Version 1.1 takes the last two of the comment's 30 bytes for the track, so this one digit is
    // what will shorten the comment to 28.
    QTest::keyClicks(field("txtTrack"), QStringLiteral("7"));
    EXPECT_EQ(field("txtComment")->text().size(), 30) << "the comment is cut by the save, which says so";
    press("tbrSave");
    EXPECT_EQ(lastMessage(),
              qMakePair(QStringLiteral("Tag saved; changed to fit the ID3v1 tag: Title (characters replaced by "
                                       "\"?\"), Comment (cut to 28 characters)."),
                        2));
    fennick::EID3TagConstants type{};
    const auto stored = readBack(a, &type);
    EXPECT_EQ(type, fennick::ID3V11);
    // The tag has no Cyrillic letters, so each of the five becomes one question mark.
    EXPECT_EQ(stored->Title(), "?????");
    EXPECT_EQ(stored->Comment(), std::string(28, 'c'));
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("?????")) << "the panel shows what the file holds";

    // The comment box takes 28 characters while a track is set, 30 without one.
    press("tbrEdit");
    field("txtComment")->selectAll();
    // A track is set, so of the 35 characters typed the box accepts 28.
    QTest::keyClicks(field("txtComment"), QString(35, QLatin1Char('x')));
    EXPECT_EQ(field("txtComment")->text(), QString(28, QLatin1Char('x')));
    field("txtTrack")->selectAll();
    QTest::keyClick(field("txtTrack"), Qt::Key_Backspace);
    // With the track gone the limit is 30 again: the 28 characters are there already, so just two
    // of the four fit.
    QTest::keyClicks(field("txtComment"), QStringLiteral("yyyy"));
    EXPECT_EQ(field("txtComment")->text(), QString(28, QLatin1Char('x')) + QStringLiteral("yy"));
    // A track typed again: the longer comment stays whole, but it only shrinks.
    QTest::keyClicks(field("txtTrack"), QStringLiteral("9"));
    // The limit is back at 28 while the text has 30, so the letter is refused. After one Backspace
    // the text has 29, which is still too long, and the next letter is refused as well.
    QTest::keyClicks(field("txtComment"), QStringLiteral("z"));
    EXPECT_EQ(field("txtComment")->text().size(), 30);
    QTest::keyClick(field("txtComment"), Qt::Key_Backspace);
    QTest::keyClicks(field("txtComment"), QStringLiteral("z"));
    EXPECT_EQ(field("txtComment")->text().size(), 29);
    press("tbrCancel");

    // Several files with track numbers: a typed comment of 30 characters is cut in each.
    clickRow(b);
    clickRow(c, Qt::ControlModifier);
    press("tbrEdit");
    QTest::mouseClick(field("txtComment"), Qt::LeftButton);
    // No track is typed in the panel here, so the box takes all 30 characters. Each file keeps its
    // own track and so has room for 28, which is known when that file is written.
    QTest::keyClicks(field("txtComment"), QString(30, QLatin1Char('n')));
    ASSERT_EQ(field("txtComment")->text().size(), 30);
    press("tbrSave");
    // For several files the message counts those that were changed on the way, beside naming the
    // field and the cut.
    EXPECT_EQ(lastMessage(),
              qMakePair(QStringLiteral("Tags saved; changed to fit the ID3v1 tag in 2 of 2 files: Comment (cut to 28 "
                                       "characters)."),
                        2));
    EXPECT_EQ(readBack(b)->Comment(), std::string(28, 'n'));
    EXPECT_EQ(readBack(c)->Comment(), std::string(28, 'n'));

    // What fits is saved as typed, and said so.
    clickRow(b);
    press("tbrEdit");
    field("txtTitle")->selectAll();
    QTest::keyClicks(field("txtTitle"), QStringLiteral("Plain"));
    press("tbrSave");
    // The note of the earlier saves must not stick: this text fits, so the plain message returns
    // with kind 1 instead of 2.
    EXPECT_EQ(lastMessage(), qMakePair(QStringLiteral("Tag saved."), 1));
}
