/*
 * Runs the whole player page against a scripted player program and judges it by the messages it
 * sends, the texts and cells it shows and the calls that reach the tag editor. The link holds the
 * player's answers, which a test sets before the step that asks for them, and taking the recorded
 * messages first discards those of earlier steps. The refresh timer brings the player's state into
 * the page; tests either wait for real ticks or fire one by hand. Prompts are answered from a
 * queue, so an expected error needs its answer queued beforehand.
 */
#include "PlayerPageFixture.h"
#include "TestFiles.h"

#include "core/AppError.h"
#include "core/AudioFile.h"
#include "core/XMLIniFile.h"
#include "player/ucLED.h"
#include "player/ucPlayerDisplay.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QSignalSpy>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QWheelEvent>
#include <algorithm>
#include <functional>

namespace {

using Wire = std::vector<std::string>;

// Looks for a whole message wherever it stands; tests that care about the order compare the last
// message or the full list.
bool has(const Wire& wire, const std::string& message)
{
    return std::find(wire.begin(), wire.end(), message) != wire.end();
}

std::string add(const QString& file)
{
    return "add " + file.toStdString();
}

// One tick of the refresh timer, as the event loop would run it.
void tick(ucPlayer& page)
{
    // The timer's timeout is a private signal that other code cannot emit, so it is invoked by
    // name. The page's handler has run when this returns, even if the timer is stopped.
    QMetaObject::invokeMethod(page.findChild<QTimer*>(QStringLiteral("tmrRefresh")), "timeout");
}

// The dots of a cell drawn in the picture at origin, as rows of "X" (lit) and ".".
QStringList litDots(const QImage& image, QPoint origin, uint32_t lit)
{
    // The lowest byte is red, as in the cells' own colour numbers, so 0x00FFFF00 becomes green
    // plus blue.
    const QColor on(static_cast<int>(lit & 0xFF), static_cast<int>((lit >> 8) & 0xFF),
                    static_cast<int>((lit >> 16) & 0xFF));
    QStringList rows;
    for (int y = 0; y < 9; ++y) {
        QString row;
        for (int x = 0; x < 7; ++x)
            row += image.pixelColor(origin + QPoint(x * 3 + 1, y * 3 + 1)) == on ? QLatin1Char('X') : QLatin1Char('.');
        rows << row;
    }
    return rows;
}

// What the five cells of the page's display show on the screen, checked dot by dot against the time.
void expectTimeDrawn(const ucPlayer& page, const QString& time)
{
    auto* display = page.findChild<ucPlayerDisplay*>();
    // One picture of the whole display is taken, so a cell that was left undrawn shows up here
    // even if it holds the right character. The cells' positions serve as offsets into it, which
    // fits as long as they sit directly in the display.
    const QImage image = display->grab().toImage();
    for (int i = 1; i <= 5; ++i) {
        const auto* cell = page.findChild<ucLED*>(QStringLiteral("ucLED%1").arg(i));
        // Cell 1 takes the first character: in "00:12" cell 3 gets the colon and cell 5 the "2".
        const QString character = time.mid(i - 1, 1);
        EXPECT_EQ(litDots(image, cell->pos(), cell->DotColor()), ucLED::glyph(character))
            << "cell " << i << " should show " << character.toStdString();
    }
}

// The slider as its style lays it out, to click where a user would.
QStyleOptionSlider sliderOption(const QSlider& slider)
{
    // QSlider's own initStyleOption is protected, so the option is filled by hand. The fields have
    // to mirror the slider, or the style would place the handle somewhere else.
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.subControls = QStyle::SC_All;
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.sliderPosition();
    option.sliderValue = slider.value();
    option.singleStep = slider.singleStep();
    option.pageStep = slider.pageStep();
    option.tickPosition = slider.tickPosition();
    option.tickInterval = slider.tickInterval();
    return option;
}

QRect sliderPart(const QSlider& slider, QStyle::SubControl part)
{
    // The rectangle is in the slider's own coordinates, which is what the simulated mouse events
    // expect.
    const QStyleOptionSlider option = sliderOption(slider);
    return slider.style()->subControlRect(QStyle::CC_Slider, &option, part, &slider);
}

// The seeks the page asked the player for, in milliseconds.
std::vector<std::string> seeks(const std::vector<std::string>& wire)
{
    // A seek is recognised by its ending, as in "send 83000 106". The blank before 106 keeps a
    // longer number that ends in the same digits from matching.
    std::vector<std::string> found;
    for (const std::string& message : wire)
        if (message.size() > 4 && message.compare(message.size() - 4, 4, " 106") == 0)
            found.push_back(message);
    return found;
}

// Gives the characters the cells hold, which also works on a hidden page. It does not tell whether
// they were drawn.
QString cells(const ucPlayer& page)
{
    QString shown;
    for (int i = 1; i <= 5; ++i)
        shown += page.findChild<ucLED*>(QStringLiteral("ucLED%1").arg(i))->Character();
    return shown;
}

TEST_F(PlayerPage, AnswersTheModuleContract)
{
    EXPECT_EQ(page->Key(), QStringLiteral("ucPlayer"));
    EXPECT_EQ(page->objectName(), QStringLiteral("ucPlayer"));
    EXPECT_EQ(page->AppTitle(), QStringLiteral("Player"));
    EXPECT_EQ(page->AppNodeText(), QStringLiteral("Player"));
    EXPECT_EQ(page->Version(), QStringLiteral("1.1.8"));
    EXPECT_TRUE(page->HasImage());
    EXPECT_TRUE(page->SupportsResize());
    EXPECT_FALSE(page->IsInfoFrame());
    EXPECT_FALSE(page->HasToolbar());
    EXPECT_EQ(page->AppToolbar(), nullptr);
    EXPECT_EQ(page->AppImageKey(), QStringLiteral("ucPlayer"));
    EXPECT_EQ(page->Name(), QStringLiteral("ucPlayer"));
    EXPECT_NE(qobject_cast<IFrame*>(page.get()), nullptr);
    try {
        page->AppDescription();
        // Without this line a call that simply returned would let the test pass.
        ADD_FAILURE() << "AppDescription answered";
    } catch (const AppError& e) {
        EXPECT_EQ(e.Number, ErrorNumbers::NotImplemented);
    }
    QTreeWidgetItem node(QStringList{QStringLiteral("Child")});
    // The answer is queued first, because the message is asked and answered inside the next call.
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    page->SelectedApplicationNode(&node);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_EQ(prompt.requests[0].text, QStringLiteral("Player\r\nNode 'Child' selected."));
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Information);
}

TEST_F(PlayerPage, SettingUpStartsThePlayerItWillCloseAtTheEnd)
{
    // No player is running, so setting up has to launch one, and the page closes at the end the
    // one it launched.
    link->present = false;
    // Both channels hold 0x8000 = 32768, and 32768 / 257 = 127.5 rounds to the 128 sent to the
    // player.
    mixer.packed = 0x80008000u;
    // The page is made again because its volume control reads the mixer during construction.
    makePage();
    setUpPage();
    EXPECT_EQ(messages.front(), std::make_pair(QStringLiteral("Player: Initializing..."), 1));
    const Wire wire = takeWire();
    EXPECT_EQ(link->launches, 1);
    EXPECT_TRUE(has(wire, "send 128 122")) << "the player takes the control's volume";
    EXPECT_TRUE(page->StopPlayerOnExit());
    EXPECT_TRUE(page->findChild<QToolButton*>(QStringLiteral("cmdPlay"))->isEnabled());

    page->Terminate();
    EXPECT_TRUE(has(takeWire(), "close"));
    // A new settings object reads the document back, so the value must have reached the disk.
    // Scheme 2 is the default, stored although nobody chose it.
    XMLIniFile settings;
    settings.Initialize(path("Settings_ucPlayer.xml"));
    EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("DisplayColor"), QString()),
              QStringLiteral("2"));
    // Terminating also takes the page off the list of observers of the current file.
    EXPECT_EQ(g_pChangeManager->Count(std::make_shared<AudioFile>()), 0);
}

TEST_F(PlayerPage, APlayerPlayingAtSetUpKeepsItsFileAndStaysOpen)
{
    const QString saved = song("saved.mp3");
    {
        XMLIniFile settings;
        settings.Initialize(path("Settings_ucPlayer.xml"));
        settings.writeSectionValue(QStringLiteral("General"), QStringLiteral("FileName"), saved);
    }
    // The player reports state 1, playing. A player found that way is not the page's own, so the
    // saved file is shown but not loaded over the running one, and no close is sent at the end.
    link->reply(104, 0, 1);
    setUpPage();
    EXPECT_FALSE(page->StopPlayerOnExit());
    EXPECT_FALSE(has(takeWire(), add(saved)));
    EXPECT_EQ(text("txtFile"), saved);
    page->Terminate();
    EXPECT_FALSE(has(takeWire(), "close"));
}

TEST_F(PlayerPage, ASavedFileThatIsGoneIsReportedAndNotLoaded)
{
    // The file is never created; its name exists in the settings alone.
    const QString gone = path("gone.mp3");
    {
        XMLIniFile settings;
        settings.Initialize(path("Settings_ucPlayer.xml"));
        settings.writeSectionValue(QStringLiteral("General"), QStringLiteral("FileName"), gone);
    }
    setUpPage();
    EXPECT_EQ(messages.back(),
              std::make_pair(QStringLiteral("File does not exist (") + gone + QStringLiteral(")."), 1));
    EXPECT_FALSE(has(takeWire(), add(gone)));
}

// A colour that is no number falls back to the default; the document is kept aside and told once, and the end
// writes the page's own.
TEST_F(PlayerPage, ADisplayColourThatIsNoNumberFallsBackAndTheDocumentIsKept)
{
    // The second value consists of digits and still does not load as a colour, so both values must
    // take the same way.
    for (const char* stored : {"abc", "99999"}) {
        SCOPED_TRACE(stored);
        {
            XMLIniFile settings;
            settings.Initialize(path("Settings_ucPlayer.xml"));
            settings.writeSectionValue(QStringLiteral("General"), QStringLiteral("DisplayColor"),
                                       QLatin1String(stored));
        }
        // Read before the page touches the document, to compare the kept copy with it byte for
        // byte.
        const QByteArray original = readAll(path("Settings_ucPlayer.xml"));
        // The second round counts its own prompts, so those of the first are dropped.
        prompt.requests.clear();
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        makePage();
        setUpPage();
        EXPECT_EQ(page->DisplayColor(), 2);
        EXPECT_EQ(page->findChild<ucLED*>(QStringLiteral("ucLED1"))->DotColor(), 0x00FFFF00u);
        ASSERT_EQ(prompt.requests.size(), 1u);
        EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("the value General/DisplayColor does not load")))
            << prompt.requests[0].text.toStdString();
        const QStringList kept = QDir(QFileInfo(path("Settings_ucPlayer.xml")).path())
                                     .entryList({QStringLiteral("Settings_ucPlayer.xml.broken-*")});
        ASSERT_EQ(kept.size(), 1);
        const QString keptPath = QFileInfo(path("Settings_ucPlayer.xml")).path() + QLatin1Char('/') + kept[0];
        EXPECT_EQ(readAll(keptPath), original);
        page->Terminate();
        // The kept copy holds the unusable value, while the document under the usual name now
        // holds the default.
        XMLIniFile settings;
        settings.Initialize(path("Settings_ucPlayer.xml"));
        EXPECT_EQ(settings.getSectionValue(QStringLiteral("General"), QStringLiteral("DisplayColor"), QString()),
                  QStringLiteral("2"));
        // Still one prompt: ending the page does not report the value a second time.
        EXPECT_EQ(prompt.requests.size(), 1u);
        // The next round expects to find exactly one kept copy, so this one must go.
        QFile::remove(keptPath);
    }
}

TEST_F(PlayerPage, APageNeverSetUpWritesNoSettings)
{
    // The page was made but never read its settings. Writing now would put defaults in the place
    // of what a user had stored.
    page->Terminate();
    EXPECT_FALSE(QFile::exists(path("Settings_ucPlayer.xml")));
}

TEST_F(PlayerPage, TitleLineAndLabelsComeFromTheTag)
{
    setUpPage();
    using Tag = Mp3Fixture::Id3v1;
    // The title line joins the fields that are filled, in the order artist, album, title, comment,
    // and the format line names the same fields. A track of -1 and an empty year both show "-".
    // Genre 255 counts as undefined, while 200 is a number without a name. The year "<b>1" just
    // fits the tag's four characters and must appear as it is.
    const struct {
        Tag tag;
        const char* title;
        const char* format;
        const char* genre;
        const char* year;
        const char* track;
    } cases[] = {
        {{"Song", "Band", "", "", "", -1, 17}, "Band - Song", "[Artist - Title]", "Rock", "-", "-"},
        {{"", "", "", "1999", "c", 7, 255}, "c", "[Comment]", "<Undefined>", "1999", "7"},
        {{"T", "A", "L", "<b>1", "C", -1, 200},
         "A - L - T - C",
         "[Artist - Album - Title - Comment]",
         "<Not defined (200)>",
         "<b>1",
         "-"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a new file name, so that every drop brings a different current file.
        const QString file = song("tagged" + std::to_string(++n) + ".mp3", &c.tag);
        drop({file});
        EXPECT_EQ(text("txtSongInfo"), QLatin1String(c.title));
        EXPECT_EQ(text("lblSongInfoFormat"), QLatin1String(c.format));
        EXPECT_EQ(text("lblGenre"), QLatin1String(c.genre));
        EXPECT_EQ(text("lblYear"), QLatin1String(c.year));
        EXPECT_EQ(text("lblTrack"), QLatin1String(c.track));
        EXPECT_EQ(text("lblBitRate"), QStringLiteral("128 kBit/s"));
        // The user's decimal separator (the test_player_locale run sets a German one).
        EXPECT_EQ(text("lblSamplingRate"), QStringLiteral("44") + QLocale::system().decimalPoint() + "1 kHz");
    }
    // Tag text is never markup.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblYear"))->textFormat(), Qt::PlainText);

    // This file is written without a tag, so the name without its extension fills the title line.
    drop({song("song.mp3")});
    EXPECT_EQ(text("txtSongInfo"), QStringLiteral("song"));
    EXPECT_EQ(text("lblSongInfoFormat"), QStringLiteral("[File-Name]"));
    for (const char* label : {"lblGenre", "lblYear", "lblTrack"})
        EXPECT_EQ(text(label), QStringLiteral("-")) << label;
}

TEST_F(PlayerPage, TheLastDroppedMp3Wins)
{
    setUpPage();
    const QString a = song("a.mp3");
    // The extension in capitals counts as well, and the text file between the two does not end the
    // search.
    const QString c = song("c.MP3");
    Mp3Fixture::write(dir.file("b.txt"), std::vector<uint8_t>{'x'});
    // Taken as a copy although a move was proposed: the file manager must keep its files.
    EXPECT_EQ(drop({a, path("b.txt"), c}), Qt::CopyAction);
    EXPECT_EQ(text("txtFile"), c);
    EXPECT_TRUE(has(takeWire(), add(c)));

    // With no MP3 among the files there is no name to load, which is why the brackets in the
    // message are empty.
    drop({path("b.txt")});
    EXPECT_EQ(messages.back(), std::make_pair(QStringLiteral("File does not exist ()."), 1));
}

TEST_F(PlayerPage, AZipArchiveIsRefusedDroppedOrChosenElsewhere)
{
    setUpPage();
    // A ZIP archive starts with the bytes P, K, 3, 4. The file is named .mp3, so its content has
    // to give it away and not its name.
    std::vector<uint8_t> zip{'P', 'K', 3, 4, 0x14};
    zip.resize(200);
    Mp3Fixture::write(dir.file("x.mp3"), zip);
    const QString archive = path("x.mp3");
    drop({archive});
    EXPECT_EQ(messages.back(), std::make_pair(QStringLiteral("This is a ZIP-Archive."), 1));
    EXPECT_FALSE(has(takeWire(), add(archive)));

    // Another page makes it the current file.
    auto shared = std::dynamic_pointer_cast<AudioFile>(g_pChangeManager->GetSubject(std::make_shared<AudioFile>()));
    ASSERT_NE(shared, nullptr);
    // Setting the name alone tells nobody; the observers hear of it through Notify.
    shared->setName(archive);
    shared->Notify();
    // Coming this way, the message has no full stop and carries 2, where the drop's carried 1.
    EXPECT_EQ(messages.back(), std::make_pair(QStringLiteral("This is a ZIP-Archive"), 2));
    EXPECT_FALSE(has(takeWire(), add(archive)));
}

TEST_F(PlayerPage, PlayPauseAndStopDriveThePlayerAndTellTheTagEditor)
{
    setUpPage();
    const QString file = song("song.mp3");
    drop({file});
    // A new current file plays at once.
    Wire wire = takeWire();
    EXPECT_TRUE(has(wire, add(file)));
    // Play comes last: the file has to be in the player's list before playing is asked for.
    EXPECT_EQ(wire.back(), "post 40045");
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 250);
    // The number before the file is the event for the tag editor: 2 for playing, 3 for stopped and
    // 4 for paused.
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("2 ") + file);

    link->reply(104, 0, 1);
    page->findChild<QToolButton*>(QStringLiteral("cmdPause"))->click();
    EXPECT_TRUE(has(takeWire(), "post 40046"));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    // Ticks run while a song plays; pausing and stopping both end them.
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("4 ") + file);

    page->findChild<QToolButton*>(QStringLiteral("cmdPause"))->click();
    wire = takeWire();
    // The whole list is compared: the page first asks with 124 whether the player still holds a
    // file, and then plays without an "add" in between.
    EXPECT_EQ(wire, (Wire{"send 0 124", "post 40045"})) << "resuming loads nothing the player holds";
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("2 ") + file);

    page->findChild<QToolButton*>(QStringLiteral("cmdStop"))->click();
    EXPECT_EQ(takeWire(), Wire{"post 40047"});
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Stopped"));
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("3 ") + file);
}

TEST_F(PlayerPage, PlayLoadsTheFileAgainIntoAPlayerThatNoLongerHoldsIt)
{
    setUpPage();
    const QString file = song("song.mp3");
    choose(file);
    auto* play = page->findChild<QToolButton*>(QStringLiteral("cmdPlay"));
    // Discards the messages of choosing the file, whose own "add" would otherwise satisfy or spoil
    // the checks below.
    takeWire();
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(has(takeWire(), add(file)));
    // A player started again after it ended holds nothing.
    link->reply(124, 0, 0);
    QTest::mouseClick(play, Qt::LeftButton);
    const Wire wire = takeWire();
    EXPECT_TRUE(has(wire, add(file)));
    // The reload must come before the play message, so that the player has something to play.
    EXPECT_EQ(wire.back(), "post 40045");
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
}

TEST_F(PlayerPage, TicksShowThePlayStateThePlayerReportsAndTellTheTagEditor)
{
    setUpPage();
    const QString file = song("song.mp3");
    choose(file);
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    ASSERT_TRUE(timer->isActive());
    // Counts real timer ticks, since this test is about what repeated ticks do and lets the event
    // loop drive them.
    QSignalSpy ticks(timer, &QTimer::timeout);
    publisher.calls.clear();
    // The file played to its end; each change is told once, however many ticks see it.
    link->reply(104, 0, 0);
    ASSERT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Not playing"); }));
    const qsizetype seen = ticks.count();
    // Two more ticks see the same state, so a page that told the tag editor on each tick would
    // have more than one call in the list below.
    ASSERT_TRUE(waitFor([&] { return ticks.count() >= seen + 2; }));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_EQ(publisher.calls, QStringList{QStringLiteral("3 ") + file});
    // State 3 is paused, next to 0 for not playing and 1 for playing.
    link->reply(104, 0, 3);
    ASSERT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Plaused"); }));
    link->reply(104, 0, 1);
    ASSERT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Playing"); }));
    EXPECT_EQ(publisher.calls,
              (QStringList{QStringLiteral("3 ") + file, QStringLiteral("4 ") + file, QStringLiteral("2 ") + file}));

    // Chosen again once it has ended, the file plays again.
    link->reply(104, 0, 0);
    ASSERT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Not playing"); }));
    // Empties the record, so that the play message found next belongs to choosing the file again.
    takeWire();
    choose(file);
    EXPECT_EQ(takeWire().back(), "post 40045");
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
}

// A player that does not answer (a slow one, or one hung for a while) has not stopped: the ticks leave the page as
// it was and tell the tag editor nothing, Play loads nothing again into it, and a Play it does not take leaves
// what the page shows.
TEST_F(PlayerPage, APlayerThatDoesNotAnswerIsNotTakenForAStoppedOne)
{
    setUpPage();
    const QString file = song("song.mp3");
    choose(file);
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    // The reply stays "playing" while the player is silent, so the page cannot learn of a stop
    // from it.
    link->reply(104, 0, 1);
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    QSignalSpy ticks(timer, &QTimer::timeout);
    publisher.calls.clear();

    link->answers = false;
    // Three ticks go unanswered before the page is checked, so that it has had the chance to
    // mistake silence for a stop.
    ASSERT_TRUE(waitFor([&] { return ticks.count() >= 3; }));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_TRUE(publisher.calls.isEmpty()) << publisher.calls.join(u'|').toStdString();

    auto* play = page->findChild<QToolButton*>(QStringLiteral("cmdPlay"));
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPause")), Qt::LeftButton);
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    takeWire();
    link->postResult = false;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(has(takeWire(), add(file)));
    // A refused Play turns the page to "Not playing" when the player answers. Here its state is
    // unknown, so the paused display stays.
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    link->postResult = true;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(has(takeWire(), add(file)));
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    // The refused Play in between left no trace: the tag editor heard of the pause and of the Play
    // that was taken.
    EXPECT_EQ(publisher.calls, (QStringList{QStringLiteral("4 ") + file, QStringLiteral("2 ") + file}));

    // Answering again, it is followed as before.
    link->answers = true;
    link->reply(104, 0, 0);
    EXPECT_TRUE(waitFor([this] { return text("lblStatus") == QStringLiteral("Not playing"); }));
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(PlayerPage, PauseBeforeAnyPlayShowsPausedAndTellsTheTagEditor)
{
    setUpPage();
    page->findChild<QToolButton*>(QStringLiteral("cmdPause"))->click();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    // No file has been chosen, so the event carries an empty name after the blank.
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("4 "));
}

TEST_F(PlayerPage, AnotherFileStopsThePreviousOneForTheTagEditor)
{
    setUpPage();
    const QString first = song("first.mp3");
    const QString second = song("second.mp3");
    drop({first});
    publisher.calls.clear();
    drop({second});
    // The first file has to be reported as stopped before the second is reported as playing, or
    // the tag editor would have two playing files for a moment.
    EXPECT_EQ(publisher.calls, (QStringList{QStringLiteral("3 ") + first, QStringLiteral("2 ") + second}));
}

TEST_F(PlayerPage, WithoutAPlayerTheControlsAreOffAndTheWarningShows)
{
    // The setting "0" means that no player program is configured.
    link->program = QStringLiteral("0");
    setUpPage();
    for (const char* name : {"cmdPlay", "cmdPause", "cmdStop"})
        EXPECT_FALSE(page->findChild<QToolButton*>(QLatin1String(name))->isEnabled()) << name;
    EXPECT_FALSE(page->findChild<QSlider*>(QStringLiteral("sldTimePosition"))->isEnabled());
    EXPECT_FALSE(page->StopPlayerOnExit());
    // The page must be on screen for the next checks, because a child of a hidden widget never
    // counts as visible.
    page->show();
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Cordwell not found."));
    EXPECT_TRUE(page->findChild<QFrame*>(QStringLiteral("frmWarning"))->isVisible());
    page->resize(700, 500);
    // Delivers the events still waiting after the resize, so that the geometry read next is the
    // settled one.
    QApplication::sendPostedEvents();
    for (const char* name : {"txtFile", "frmDelimiter", "frmWarning"}) {
        const QRect box = page->findChild<QWidget*>(QLatin1String(name))->geometry();
        EXPECT_EQ(box.left(), 0) << name;
        EXPECT_EQ(box.width(), 700) << name;
    }

    const QString file = song("song.mp3");
    takeWire();
    drop({file});
    // The file still becomes the current one and is shown, although it cannot be loaded or played.
    EXPECT_EQ(text("txtFile"), file);
    EXPECT_EQ(messages.back(), std::make_pair(QStringLiteral("Unable to play song: Cordwell not found."), 2));
    EXPECT_FALSE(has(takeWire(), add(file)));
}

TEST_F(PlayerPage, AFileNamedZeroInTheWorkingFolderIsNoPlayer)
{
    // Makes the relative path "0" name a real file, so a check that merely asks whether the
    // program exists would take it for a player.
    Mp3Fixture::write(dir.file("0"), std::vector<uint8_t>{1});
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder()));
    link->program = QStringLiteral("0");
    setUpPage();
    // The working folder belongs to the whole process, so it is restored before a check can end
    // the test.
    QDir::setCurrent(previous);
    EXPECT_FALSE(page->findChild<QToolButton*>(QStringLiteral("cmdPlay"))->isEnabled());
}

TEST_F(PlayerPage, TheServicesMenuOffersTheTagEditorAndNeedsAFile)
{
    setUpPage();
    auto* services = page->findChild<QToolButton*>(QStringLiteral("tbrOptions"));
    // Names the entry the fake prompt picks when the menu opens. The queue is empty afterwards
    // only if the menu did open.
    prompt.menuChoices.push_back(QStringLiteral("mnuService1"));
    services->click();
    EXPECT_TRUE(prompt.menuChoices.empty());
    EXPECT_EQ(messages.back(), std::make_pair(QStringLiteral("No Audio-File loaded into the Player"), 1));
    EXPECT_TRUE(publisher.calls.isEmpty());

    const QString file = song("song.mp3");
    drop({file});
    publisher.calls.clear();
    // Alt+S from any control of the page.
    prompt.menuChoices.push_back(QStringLiteral("mnuService1"));
    // The shortcut acts when the key is released, so a release is what gets sent.
    QKeyEvent press(QEvent::KeyRelease, Qt::Key_S, Qt::AltModifier);
    // Sent to a child and not to the page, so the page has to catch the keys of its controls.
    QApplication::sendEvent(page->findChild<QLineEdit*>(QStringLiteral("txtFile")), &press);
    EXPECT_TRUE(prompt.menuChoices.empty());
    // Event 1 hands the file to the tag editor, and event 2 follows because the file is playing at
    // that moment.
    EXPECT_EQ(publisher.calls, (QStringList{QStringLiteral("1 ") + file, QStringLiteral("2 ") + file}));
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(QLatin1Char('\n')).toStdString();
}

TEST_F(PlayerPage, TheTimeFillsFiveCellsAndShorterTextsAreIgnored)
{
    // Six characters for five cells: the first five are taken, and the last "5" is dropped.
    page->findChild<ucPlayerDisplay*>()->ShowTime(QStringLiteral("100:05"));
    EXPECT_EQ(cells(*page), QStringLiteral("100:0"));
    // Four characters are too few to fill the cells, so the former time stays as it was.
    page->findChild<ucPlayerDisplay*>()->ShowTime(QStringLiteral("12:3"));
    EXPECT_EQ(cells(*page), QStringLiteral("100:0"));
}

TEST_F(PlayerPage, ATickShowsPositionAndLengthAndLeavesAHeldSliderAlone)
{
    setUpPage();
    drop({song("song.mp3")});
    auto* slider = page->findChild<QSlider*>(QStringLiteral("sldTimePosition"));
    // The position is answered in milliseconds and the length in whole seconds: 83000 is 01:23,
    // while a length of 200 is 03:20.
    link->reply(105, 0, 83000);
    link->reply(105, 1, 0);
    tick(*page);
    EXPECT_EQ(cells(*page), QStringLiteral("01:23"));
    EXPECT_EQ(text("lblTotalTime"), QStringLiteral("00:00"));
    // With an unknown length the range ends at 1 and not at 0, so it is never empty.
    EXPECT_EQ(slider->maximum(), 1);

    link->reply(105, 1, 200);
    tick(*page);
    EXPECT_EQ(text("lblTotalTime"), QStringLiteral("03:20"));
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->value(), 83);

    // The user holds the handle: ticks leave it alone, and letting it go seeks once, to where it was dragged.
    page->show();
    // With the real timer stopped, the ticks fired by hand are the only ones that can move the
    // slider.
    page->findChild<QTimer*>(QStringLiteral("tmrRefresh"))->stop();
    const QPoint grip = sliderPart(*slider, QStyle::SC_SliderHandle).center();
    QTest::mousePress(slider, Qt::LeftButton, {}, grip);
    link->reply(105, 0, 99000);
    link->reply(105, 1, 300);
    tick(*page);
    // The range is held back as well as the value: a new maximum would shift the handle under the
    // user's mouse.
    EXPECT_EQ(slider->maximum(), 200);
    EXPECT_EQ(slider->value(), 83);
    QTest::mouseMove(slider, grip - QPoint(40, 0));
    // How far 40 pixels reach depends on the style's layout, so the position is read and not
    // written down as a number.
    const int dragged = slider->sliderPosition();
    EXPECT_LT(dragged, 83);
    takeWire();
    tick(*page);
    EXPECT_EQ(slider->sliderPosition(), dragged);
    EXPECT_TRUE(seeks(takeWire()).empty());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, grip - QPoint(40, 0));
    // The slider counts seconds and the player wants milliseconds. One message for the whole drag
    // shows that the moves in between sent nothing.
    EXPECT_EQ(seeks(takeWire()), std::vector<std::string>{"send " + std::to_string(dragged * 1000) + " 106"});
    tick(*page);
    // After the release the ticks apply again what they held back, the new length and the new
    // position.
    EXPECT_EQ(slider->maximum(), 300);
    EXPECT_EQ(slider->value(), 99);
}

TEST_F(PlayerPage, AFreshPageShowsAZeroTimeInEveryCellEvenWithoutAPlayer)
{
    // No player: no tick ever writes a time.
    link->program = QStringLiteral("0");
    // The page is shown without being set up, so the zeros must come from the display's own start.
    page->show();
    expectTimeDrawn(*page, QStringLiteral("00:00"));
}

TEST_F(PlayerPage, TicksWhileThePageWasHiddenAreDrawnWholeWhenItIsShown)
{
    setUpPage();
    drop({song("song.mp3")});
    // The page is not on screen yet, so the cells change ten times without being seen, and the
    // colon and the leading zeros never change at all.
    for (int second = 3; second <= 12; ++second) {
        link->reply(105, 0, second * 1000);
        tick(*page);
    }
    page->show();
    // Cells that kept their character throughout must be drawn too, and not just the ones changed
    // last.
    expectTimeDrawn(*page, QStringLiteral("00:12"));
    // Only the last cell changes, and the others stay drawn.
    link->reply(105, 0, 13000);
    tick(*page);
    expectTimeDrawn(*page, QStringLiteral("00:13"));
}

TEST_F(PlayerPage, EachClickHoldAndKeyOnTheSliderSeeksOnceAndTheWheelNever)
{
    setUpPage();
    drop({song("song.mp3")});
    page->show();
    // The scripted player does not move, so a running timer would only pull the slider back.
    page->findChild<QTimer*>(QStringLiteral("tmrRefresh"))->stop();
    auto* slider = page->findChild<QSlider*>(QStringLiteral("sldTimePosition"));
    link->reply(105, 0, 83000);
    link->reply(105, 1, 200);
    tick(*page);
    ASSERT_EQ(slider->value(), 83);

    // A point on the groove, as a fraction of its length from the left.
    const auto onGroove = [slider](double fraction) {
        // Taken from the style at each call, so the point fits however the style draws the groove.
        const QRect groove = sliderPart(*slider, QStyle::SC_SliderGroove);
        return QPoint(groove.left() + static_cast<int>(groove.width() * fraction), groove.center().y());
    };
    // No slider position is negative here, so -1 cannot be mistaken for a target in seconds.
    constexpr int Moved = -1;
    // The cases build on each other, each starting where the one before ended: 83, then a page
    // step of 10 to 93, a single step to 94, Page Up to 104 and Left back to 103. Adding or moving
    // a case changes the numbers after it.
    const struct {
        const char* action;
        std::function<void()> act;
        int to; // where the slider stands afterwards, in seconds, or Moved: anywhere but where it stood
        // True asks for exactly one seek, to the final position; false asks for none.
        bool seeks;
    } cases[] = {
        {"a click on the groove right of the handle",
         [slider] {
             const QRect groove = sliderPart(*slider, QStyle::SC_SliderGroove);
             const QRect handle = sliderPart(*slider, QStyle::SC_SliderHandle);
             // Clicks halfway between the handle and the right end, so the point is on the groove
             // and clear of the handle.
             QTest::mouseClick(slider, Qt::LeftButton, {},
                               QPoint((handle.right() + groove.right()) / 2, groove.center().y()));
         },
         93, true},
        {"Right", [slider] { QTest::keyClick(slider, Qt::Key_Right); }, 94, true},
        {"Page Up", [slider] { QTest::keyClick(slider, Qt::Key_PageUp); }, 104, true},
        {"Left", [slider] { QTest::keyClick(slider, Qt::Key_Left); }, 103, true},
        {"a wheel notch over the slider",
         [slider] {
             const QPoint at = sliderPart(*slider, QStyle::SC_SliderHandle).center();
             // A turn of 120 is one notch of an ordinary wheel.
             QWheelEvent notch(at, slider->mapToGlobal(at), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                               Qt::NoScrollPhase, false);
             QApplication::sendEvent(slider, &notch);
         },
         103, false},
        {"End", [slider] { QTest::keyClick(slider, Qt::Key_End); }, 200, true},
        {"Home", [slider] { QTest::keyClick(slider, Qt::Key_Home); }, 0, true},
        // The middle button sets the handle where it is pressed, and the style moves it more than once.
        {"a middle click on the groove", [&] { QTest::mouseClick(slider, Qt::MiddleButton, {}, onGroove(0.75)); },
         Moved, true},
        // Held on the groove, the slider repeats its page step; the ticks leave it alone meanwhile.
        {"the left button held on the groove until the step repeats",
         [&] {
             QSignalSpy actions(slider, &QSlider::actionTriggered);
             QTest::mousePress(slider, Qt::LeftButton, {}, onGroove(0.1));
             // The press has already caused the first step, so the action waited for here is the
             // repeat. The five seconds are an upper limit.
             ASSERT_TRUE(actions.wait(5000));
             const int held = slider->sliderPosition();
             // Reports 160 seconds as the position, so a tick that ignored the held button would
             // visibly move the slider.
             link->reply(105, 0, 160000);
             tick(*page);
             EXPECT_EQ(slider->sliderPosition(), held);
             EXPECT_TRUE(seeks(takeWire()).empty());
             QTest::mouseRelease(slider, Qt::LeftButton, {}, onGroove(0.1));
         },
         Moved, true},
    };
    for (const auto& c : cases) {
        // Drops what the case before has sent, so that each case is judged by its own seeks.
        takeWire();
        const int before = slider->sliderPosition();
        c.act();
        const int after = slider->sliderPosition();
        if (c.to == Moved)
            EXPECT_NE(after, before) << c.action;
        else
            EXPECT_EQ(after, c.to) << c.action;
        // The target is built from where the slider ended: at 94 the one expected message is "send
        // 94000 106".
        const std::vector<std::string> sent = seeks(takeWire());
        if (c.seeks)
            EXPECT_EQ(sent, std::vector<std::string>{"send " + std::to_string(after * 1000) + " 106"}) << c.action;
        else
            EXPECT_TRUE(sent.empty()) << c.action;
    }

    // The tick's own moves never seek.
    link->reply(105, 0, 150000);
    tick(*page);
    EXPECT_EQ(slider->value(), 150);
    EXPECT_TRUE(seeks(takeWire()).empty());
}

TEST_F(PlayerPage, ATitleThatDoesNotFitScrollsByOneCharacterATick)
{
    setUpPage();
    Mp3Fixture::Id3v1 fits;
    fits.title = "Short";
    drop({song("short.mp3", &fits)});
    tick(*page);
    // A title that fits is left in place by the tick.
    EXPECT_EQ(text("txtSongInfo"), QStringLiteral("Short"));

    // A file name reaches beyond the first plane; it must scroll by whole characters.
    const QString name = QString::fromUtf8("\xF0\x9D\x84\x9E") + QString(60, QLatin1Char('w'));
    drop({song(name.toStdString() + ".mp3")});
    const QString line = text("txtSongInfo");
    // The separator at the end keeps the title's end and its beginning apart once the line wraps
    // round.
    ASSERT_TRUE(line.endsWith(QStringLiteral("  +++  ")));
    EXPECT_TRUE(page->findChild<ucPlayerDisplay*>()->TextOverflows());
    tick(*page);
    // The first character takes two UTF-16 units, so one step moves two of them. Moving a single
    // unit would split the character.
    EXPECT_EQ(text("txtSongInfo"), line.mid(2) + line.left(2));
    for (int i = 0; i < 3; ++i)
        tick(*page);
    // The next three characters take one unit each, so the line has moved by 2 + 3 = 5 units in
    // all.
    EXPECT_EQ(text("txtSongInfo"), line.mid(5) + line.left(5));
}

TEST_F(PlayerPage, AColourBoxColoursTheCellsAndTheLabels)
{
    setUpPage();
    // The boxes are numbered from 1 and the schemes from 0, so the second box selects scheme 1.
    QTest::mouseClick(page->findChild<QFrame*>(QStringLiteral("picLedColor2")), Qt::LeftButton);
    EXPECT_EQ(page->DisplayColor(), 1);
    auto* cell = page->findChild<ucLED*>(QStringLiteral("ucLED5"));
    EXPECT_EQ(cell->DotColor(), 0x000000FFu);
    EXPECT_EQ(cell->DotBackColor(), 0x00000080u);
    for (const char* name : {"lblBitRate", "lblGenre", "lblTrackDesc", "txtSongInfo", "picDisplay"}) {
        const QPalette colours = page->findChild<QWidget*>(QLatin1String(name))->palette();
        // The labels use the cells' dark colour as background and the bright one as text, here
        // 0x80 and 0xFF of red.
        EXPECT_EQ(colours.color(QPalette::Window), QColor(128, 0, 0)) << name;
        EXPECT_EQ(colours.color(QPalette::WindowText), QColor(255, 0, 0)) << name;
    }

    // There is no scheme 7, so cells and labels both keep the red.
    page->ApplyDisplayColor(7);
    EXPECT_EQ(cell->DotColor(), 0x000000FFu);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("lblGenre"))->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
}

TEST_F(PlayerPage, AFailingTickIsReportedOnceAndStopsTheTimer)
{
    setUpPage();
    drop({song("song.mp3")});
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    ASSERT_TRUE(timer->isActive());
    // The player went away and cannot be started again.
    link->present = false;
    // Finding no player, the page would try to start one, so that has to fail too before the tick
    // ends in an error.
    link->launchFails = true;
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    tick(*page);
    // With the timer still running, the same error would come up again at the next tick, a quarter
    // of a second later.
    EXPECT_FALSE(timer->isActive());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("ucPlayer::tmrRefresh_Timer")));
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Critical);
}

} // namespace

namespace {

TEST_F(PlayerPage, APlayerThatRefusesTheFileEndsTheDropInItsErrorMessage)
{
    setUpPage();
    // The player answers but does not accept the file, so the failure arises while the current
    // file is being changed.
    link->addResult = false;
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    drop({song("song.mp3")});
    ASSERT_EQ(prompt.requests.size(), 1u);
    const QString shown = prompt.requests[0].text;
    // The number of the library's failure, the drop as source, and the way it came.
    EXPECT_TRUE(shown.startsWith(QString::number(ErrorNumbers::CustomBase) + QStringLiteral("\r\n")))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(
        QStringLiteral("ucPlayer::txtFile_OLEDragDrop\r\nucPlayer::IObserver_Update() - Cordwell.API - ")))
        << shown.toStdString();
    // The drop failed on loading, so the page must not get as far as showing the song as playing.
    EXPECT_NE(text("lblStatus"), QStringLiteral("Playing"));
}

} // namespace

namespace {

TEST_F(PlayerPage, APlayThePlayerRefusesIsNotShownAsPlaying)
{
    setUpPage();
    const QString file = song("song.mp3");
    auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));
    auto* play = page->findChild<QToolButton*>(QStringLiteral("cmdPlay"));
    // Loading still works and the play message is sent, but it is not accepted.
    link->postResult = false;
    // A file made current plays through Play as well: both ways end as not playing, and the tag editor
    // hears of no playing file.
    drop({file});
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_FALSE(timer->isActive());
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(takeWire().back(), "post 40045");
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    EXPECT_FALSE(timer->isActive());
    // The whole list is searched, not just its end, so a short-lived "playing" would be caught
    // too.
    EXPECT_FALSE(publisher.calls.contains(QStringLiteral("2 ") + file)) << publisher.calls.join(u'|').toStdString();
    EXPECT_TRUE(prompt.requests.empty());

    // The same button on the same page now succeeds, so the earlier refusal has left nothing
    // behind that blocks a later Play.
    link->postResult = true;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("2 ") + file);

    // Paused, then a Play the player refuses: the tag editor unmarks the file it was told of.
    QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPause")), Qt::LeftButton);
    ASSERT_EQ(text("lblStatus"), QStringLiteral("Plaused"));
    link->postResult = false;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
    // The tag editor still has the file marked from the pause, so a refused Play must tell it that
    // the file stopped.
    EXPECT_EQ(publisher.calls.back(), QStringLiteral("3 ") + file) << publisher.calls.join(u'|').toStdString();
}

} // namespace

namespace {

TEST_F(PlayerPage, ALoadThatFailsLeavesNothingShownAsPlayingAndThePreviousFileUnmarked)
{
    // The player found playing or not: the failing load is the current-file change's own, or Play's.
    for (const std::int32_t state : {0, 1}) {
        SCOPED_TRACE(state);
        // Each round starts with a new page, so that the failure of the first cannot colour the
        // second.
        makePage();
        setUpPage();
        const QString first = song("first.mp3");
        const QString second = song("second.mp3");
        // With 101 answering 1 the loads of this test succeed, and with 0 they fail.
        link->reply(101, 0, 1);
        link->reply(104, 0, 0);
        drop({first});
        ASSERT_EQ(text("lblStatus"), QStringLiteral("Playing"));
        auto* timer = page->findChild<QTimer*>(QStringLiteral("tmrRefresh"));

        // Set after the first file is shown as playing, so the state the player reports may differ
        // from what the page shows when the second file arrives.
        link->reply(104, 0, state);
        link->reply(101, 0, 0);
        publisher.calls.clear();
        prompt.requests.clear();
        // One answer for one message: the failure must not be reported again on its way out.
        prompt.answers.push_back(PromptTypes::Answer::Ok);
        drop({second});
        EXPECT_EQ(prompt.requests.size(), 1u);
        EXPECT_EQ(text("lblStatus"), QStringLiteral("Not playing"));
        EXPECT_FALSE(timer->isActive());
        ASSERT_FALSE(publisher.calls.isEmpty());
        // The file to unmark is the first one, which the tag editor was told is playing; the
        // second never got that far.
        EXPECT_EQ(publisher.calls.back(), QStringLiteral("3 ") + first);
        EXPECT_FALSE(publisher.calls.contains(QStringLiteral("2 ") + second));

        // The player may hold nothing now: Play loads the file again.
        link->reply(101, 0, 1);
        takeWire();
        QTest::mouseClick(page->findChild<QToolButton*>(QStringLiteral("cmdPlay")), Qt::LeftButton);
        // The second file stayed the current one in spite of the failure, so Play loads that file
        // and not the first.
        EXPECT_TRUE(has(takeWire(), add(second)));
        EXPECT_EQ(text("lblStatus"), QStringLiteral("Playing"));
        EXPECT_TRUE(timer->isActive());
    }
}

} // namespace
