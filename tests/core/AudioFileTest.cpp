/*
 * Lets several pages follow one audio file and checks who hears of a change, in what order and
 * with which object. Page::follow offers a new AudioFile to followSubject and keeps what comes
 * back, which is the file registered earlier if there is one. setName stores the name silently;
 * Notify then reaches the attached pages through g_pChangeManager, and their Update writes to a
 * common log. The fixture creates that global manager before a test and clears it afterwards, and
 * the last test relies on finding none.
 */
#include "core/AudioFile.h"
#include "core/ChangeManager.h"
#include "core/IObserver.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A page that follows the current audio file and logs "page:name" for every update.
class Page : public IObserver {
public:
    Page(QString key, QStringList& log) : m_key(std::move(key)), m_log(log) {}
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override
    {
        const auto file = std::dynamic_pointer_cast<AudioFile>(theChangedSubject);
        ASSERT_TRUE(file);
        received = file;
        m_log << m_key + QLatin1Char(':') + file->Name();
        // Thrown after the log entry, so a failing page still shows up as the last one told.
        if (fails)
            throw std::runtime_error("update failed");
    }
    QString Key() const override { return m_key; }
    // The sharing step every page runs in its set-up.
    void follow() { current = followSubject(std::make_shared<AudioFile>(), this); }

    // The file the page works with, kept apart from the one its latest Update was given, so that
    // tests can compare the two.
    std::shared_ptr<AudioFile> current;
    std::shared_ptr<AudioFile> received;
    bool fails = false;

private:
    QString m_key;
    QStringList& m_log;
};

class AudioFileTest : public ::testing::Test {
protected:
    // The manager must exist before a page calls follow, or the page would keep its own file and
    // share nothing.
    void SetUp() override { g_pChangeManager = std::make_unique<ChangeManager>(); }
    void TearDown() override { g_pChangeManager.reset(); }

    // Declared before the pages, which hold a reference to it.
    QStringList log;
    Page playlist{QStringLiteral("ucPlaylistEditor"), log};
    Page player{QStringLiteral("ucPlayer"), log};
    Page tagEditor{QStringLiteral("ucTagEditor"), log};
};

} // namespace

TEST_F(AudioFileTest, PagesShareTheFirstRegisteredFileAndHearInTheOrderTheyAttached)
{
    playlist.follow();
    // The entry ends after the colon because the new file has no name yet.
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:"})) << "the first page hears its own object once";
    player.follow();
    tagEditor.follow();
    EXPECT_EQ(player.current, playlist.current);
    EXPECT_EQ(tagEditor.current, playlist.current);
    EXPECT_EQ(playlist.current->Key(), QStringLiteral("AudioFile"));

    log.clear();
    tagEditor.current->setName(QStringLiteral("/music/a.mp3"));
    EXPECT_TRUE(log.isEmpty()) << "writing Name tells nobody";
    tagEditor.current->setName(QStringLiteral("/music/b.mp3"));
    tagEditor.current->Notify();
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:/music/b.mp3", "ucPlayer:/music/b.mp3", "ucTagEditor:/music/b.mp3"}));
    EXPECT_EQ(playlist.received, tagEditor.current);
    EXPECT_EQ(player.received, tagEditor.current);

    // The last page to detach takes the entry with it. Exists looks the subject up by key, so a
    // new AudioFile will do for the question.
    for (Page* page : {&playlist, &player, &tagEditor})
        page->current->Detach(page);
    EXPECT_FALSE(g_pChangeManager->Exists(std::make_shared<AudioFile>()));
}

TEST_F(AudioFileTest, AFailingObserverStopsTheChainAndTheErrorReachesTheWriter)
{
    playlist.follow();
    player.follow();
    tagEditor.follow();
    log.clear();
    player.fails = true;
    playlist.current->setName(QStringLiteral("/x.mp3"));
    EXPECT_THROW(playlist.current->Notify(), std::runtime_error);
    // The tag editor attached after the failing player and is therefore never told.
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:/x.mp3", "ucPlayer:/x.mp3"}));
}

TEST_F(AudioFileTest, ThePlayerFirstHearsAnEmptyNameAndLaterPagesShareItsFile)
{
    player.follow();
    EXPECT_EQ(log, QStringList({"ucPlayer:"}));
    tagEditor.follow();
    EXPECT_EQ(tagEditor.current, player.current);
    EXPECT_EQ(log.size(), 1);
}

TEST(AudioFile, WithoutAChangeManagerEachPageKeepsItsOwnFile)
{
    ASSERT_FALSE(g_pChangeManager);
    QStringList log;
    Page player(QStringLiteral("ucPlayer"), log);
    Page tagEditor(QStringLiteral("ucTagEditor"), log);
    player.follow();
    tagEditor.follow();
    EXPECT_NE(player.current, tagEditor.current);
    player.current->setName(QStringLiteral("/a.mp3"));
    player.current->Notify();
    player.current->Detach(&player);
    // Attaching, notifying and detaching do nothing without a manager, so not even the first page
    // hears its own file.
    EXPECT_TRUE(log.isEmpty());
}
