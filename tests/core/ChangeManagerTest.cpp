/*
 * Exercises the registry that links subjects to their observers and passes notifications on.
 * Subjects are found by key, not by address, so two objects with one key stand for the same entry,
 * and the object registered first remains its holder. The test observers write to one log, which
 * shows order and keys, and store the objects received, which shows identity. Most cases use the
 * fixture's own manager; the last two go through g_pChangeManager and clear it again to see what
 * happens without one.
 */
#include "RaisedError.h"

#include "core/AppError.h"
#include "core/ChangeManager.h"
#include "core/IObserver.h"
#include "core/ISubject.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A subject with a key of the test's choosing, so that several objects can share one key.
class Subject : public ISubject {
public:
    explicit Subject(QString key) : m_key(std::move(key)) {}
    QString Key() const override { return m_key; }

private:
    QString m_key;
};

// Appends "observer:subject@address" to a shared log; an optional action runs inside Update.
class Observer : public IObserver {
public:
    Observer(QString key, QStringList& log) : m_key(std::move(key)), m_log(log) {}
    void Update(const std::shared_ptr<ISubject>& theChangedSubject) override
    {
        m_log << m_key + QLatin1Char(':') + theChangedSubject->Key();
        // The log can't tell two objects with the same key apart, so the pointer is kept for
        // comparison.
        received.push_back(theChangedSubject);
        // Runs after the entry is logged, so an action that throws or detaches still leaves its
        // trace.
        if (onUpdate)
            onUpdate();
    }
    QString Key() const override { return m_key; }

    std::vector<std::shared_ptr<ISubject>> received;
    std::function<void()> onUpdate;

private:
    QString m_key;
    QStringList& m_log;
};

class ChangeManagerTest : public ::testing::Test {
protected:
    ChangeManager manager;
    QStringList log;
    std::shared_ptr<ISubject> audioFile = std::make_shared<Subject>(QStringLiteral("AudioFile"));
    std::shared_ptr<ISubject> tagFormats = std::make_shared<Subject>(QStringLiteral("TagFormats"));
    Observer playlist{QStringLiteral("ucPlaylistEditor"), log};
    Observer player{QStringLiteral("ucPlayer"), log};
    Observer tagEditor{QStringLiteral("ucTagEditor"), log};

    // The order of these calls is the order of notification that the tests expect: playlist,
    // player, tag editor.
    void registerAllThree()
    {
        manager.Register(audioFile, &playlist);
        manager.Register(audioFile, &player);
        manager.Register(audioFile, &tagEditor);
    }
};

} // namespace

TEST_F(ChangeManagerTest, NotifyUpdatesObserversInOrderOfAttachmentWithTheObjectPassedIn)
{
    registerAllThree();
    // A second object with the registered key finds the same observers. They are handed this
    // object, while GetSubject still returns the registered one.
    const auto sameKey = std::make_shared<Subject>(QStringLiteral("AudioFile"));
    manager.Notify(sameKey);

    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:AudioFile", "ucPlayer:AudioFile", "ucTagEditor:AudioFile"}));
    EXPECT_EQ(player.received.at(0), sameKey);
    EXPECT_EQ(manager.Count(audioFile), 3);
    EXPECT_EQ(manager.GetSubject(sameKey), audioFile);
}

TEST_F(ChangeManagerTest, UnregisteringTheLastObserverRemovesTheSubject)
{
    registerAllThree();
    manager.UnRegister(audioFile, &player);
    EXPECT_EQ(manager.Count(audioFile), 2);
    manager.UnRegister(audioFile, &playlist);
    manager.UnRegister(audioFile, &tagEditor);

    EXPECT_FALSE(manager.Exists(audioFile));
    EXPECT_EQ(manager.Count(audioFile), 0);
    // Asking for a subject that is gone gives a null pointer and a count of 0, not an error.
    EXPECT_EQ(manager.GetSubject(audioFile), nullptr);

    // A later registration starts a new entry with the object then passed.
    const auto another = std::make_shared<Subject>(QStringLiteral("AudioFile"));
    manager.Register(another, &player);
    EXPECT_EQ(manager.GetSubject(audioFile), another);
}

TEST_F(ChangeManagerTest, UnRegisterOfAnUnknownObserverOrSubjectRaises)
{
    registerAllThree();
    // Never registered, though its key is valid and the subject is known.
    Observer batch(QStringLiteral("ucBatch"), log);

    AppError e = raisedBy([&] { manager.UnRegister(audioFile, &batch); });
    EXPECT_EQ(e.Number, -2147221504);
    EXPECT_EQ(e.Source, QStringLiteral("ChangeManager::IChangeManager_UnRegister"));
    EXPECT_EQ(
        e.Description,
        QStringLiteral("Couldn't unregister the subject 'AudioFile' from the observer 'ucBatch'. Observer not found."));

    e = raisedBy([&] { manager.UnRegister(tagFormats, &player); });
    EXPECT_EQ(e.Description,
              QStringLiteral(
                  "Couldn't unregister the subject 'TagFormats' from the observer 'ucPlayer'. Subject not found."));
    // A refused call leaves the existing registrations as they were.
    EXPECT_EQ(manager.Count(audioFile), 3);
}

TEST_F(ChangeManagerTest, NotifyOfAnUnregisteredSubjectDoesNothing)
{
    registerAllThree();
    // An unknown subject is ignored here, whereas UnRegister raises an error for one.
    manager.Notify(tagFormats);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_FALSE(manager.Exists(tagFormats));

    manager.Register(tagFormats, &tagEditor);
    manager.Notify(tagFormats);
    EXPECT_EQ(log, QStringList({"ucTagEditor:TagFormats"}));
}

TEST_F(ChangeManagerTest, NotifyWithoutSubjectTellsEveryoneInOrderOfFirstRegistration)
{
    // The subjects are interleaved on purpose: TagFormats is registered first, so both its
    // observers are told before those of AudioFile, even though the playlist joined last. The tag
    // editor follows both subjects and hears twice.
    manager.Register(tagFormats, &tagEditor);
    manager.Register(audioFile, &player);
    manager.Register(audioFile, &tagEditor);
    manager.Register(tagFormats, &playlist);

    manager.Notify(nullptr);

    EXPECT_EQ(log, QStringList({"ucTagEditor:TagFormats", "ucPlaylistEditor:TagFormats", "ucPlayer:AudioFile",
                                "ucTagEditor:AudioFile"}));
    // With no object passed in, the observers receive the registered one, not null.
    EXPECT_EQ(player.received.at(0), audioFile);
}

TEST_F(ChangeManagerTest, ReattachingPutsTheObserverLast)
{
    registerAllThree();
    manager.UnRegister(audioFile, &playlist);
    // The observer's old place is not remembered: from first in the row it moves to the end.
    manager.Register(audioFile, &playlist);
    manager.Notify(audioFile);
    EXPECT_EQ(log, QStringList({"ucPlayer:AudioFile", "ucTagEditor:AudioFile", "ucPlaylistEditor:AudioFile"}));
}

TEST_F(ChangeManagerTest, DuplicateKeysAreRefusedAndChangeNothing)
{
    registerAllThree();
    Observer secondPlayer(QStringLiteral("ucPlayer"), log);
    // Subject and observer keys of one entry share a collection, so an observer can't carry the
    // key of its own subject. Registering the same observer twice fails in the same way.
    Observer namedLikeTheSubject(QStringLiteral("AudioFile"), log);

    for (Observer* duplicate : {&secondPlayer, &namedLikeTheSubject, &player}) {
        const AppError e = raisedBy([&] { manager.Register(audioFile, duplicate); });
        EXPECT_EQ(e.Number, 457);
        EXPECT_EQ(e.Description, QStringLiteral("This key is already associated with an element of this collection"));
    }
    // A subject key that is new must not be left behind by a refused observer either.
    Observer tagFormatsObserver(QStringLiteral("TagFormats"), log);
    // The new subject is refused together with its observer, because an entry without observers
    // would make Exists answer true.
    raisedBy([&] { manager.Register(tagFormats, &tagFormatsObserver); });
    EXPECT_FALSE(manager.Exists(tagFormats));

    manager.Notify(audioFile);
    // Three entries, one for each original observer: the refused ones are not told.
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(manager.Count(audioFile), 3);
}

TEST_F(ChangeManagerTest, TheSubjectRegisteredFirstStays)
{
    manager.Register(audioFile, &player);
    // The new object serves just to find the entry; its observer joins, but the first object stays
    // registered.
    manager.Register(std::make_shared<Subject>(QStringLiteral("AudioFile")), &tagEditor);
    EXPECT_EQ(manager.GetSubject(audioFile), audioFile);
    EXPECT_EQ(manager.Count(audioFile), 2);
}

TEST_F(ChangeManagerTest, KeysAreComparedExactly)
{
    manager.Register(audioFile, &player);
    EXPECT_FALSE(manager.Exists(std::make_shared<Subject>(QStringLiteral("audiofile"))));
    // A key that differs in case alone is a different key, so this observer is accepted beside
    // "ucPlayer".
    Observer lowerCase(QStringLiteral("ucplayer"), log);
    manager.Register(audioFile, &lowerCase);
    EXPECT_EQ(manager.Count(audioFile), 2);
}

TEST_F(ChangeManagerTest, AFailingUpdateEndsTheNotificationAndReachesTheCaller)
{
    registerAllThree();
    playlist.onUpdate = [] { raiseError(-2147221504, QStringLiteral("ucPlaylistEditor"), QStringLiteral("broken")); };
    const AppError e = raisedBy([&] { manager.Notify(audioFile); });
    EXPECT_EQ(e.Description, QStringLiteral("broken"));
    // The error leaves Notify at once, so the player and the tag editor hear nothing.
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:AudioFile"}));
}

TEST_F(ChangeManagerTest, ObserversMayDetachDuringNotify)
{
    registerAllThree();
    // The first detaches itself, the second detaches the third, which is then not told.
    playlist.onUpdate = [&] { manager.UnRegister(audioFile, &playlist); };
    // Notify must cope with a list that shrinks while it is being walked: it may neither skip the
    // player after the playlist has gone nor call the tag editor once it is detached.
    player.onUpdate = [&] { manager.UnRegister(audioFile, &tagEditor); };
    manager.Notify(audioFile);
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:AudioFile", "ucPlayer:AudioFile"}));
    // The player alone is left, which sets up the next step.
    EXPECT_EQ(manager.Count(audioFile), 1);

    // The last one detaching removes the entry in the middle of a walk over all subjects.
    log.clear();
    manager.Register(tagFormats, &tagEditor);
    // The player is now the only observer of AudioFile, so its leaving removes the whole entry,
    // and the walk must still reach TagFormats.
    player.onUpdate = [&] { manager.UnRegister(audioFile, &player); };
    manager.Notify(nullptr);
    EXPECT_EQ(log, QStringList({"ucPlayer:AudioFile", "ucTagEditor:TagFormats"}));
    EXPECT_FALSE(manager.Exists(audioFile));
}

TEST_F(ChangeManagerTest, SubjectsForwardToTheProgramWideManager)
{
    // Attach, Notify and Detach on a subject use this global manager, not the fixture's member.
    g_pChangeManager = std::make_unique<ChangeManager>();
    audioFile->Attach(&player);
    audioFile->Notify();
    EXPECT_EQ(g_pChangeManager->Count(audioFile), 1);
    audioFile->Detach(&player);
    EXPECT_FALSE(g_pChangeManager->Exists(audioFile));
    g_pChangeManager.reset();

    // Without a change manager a subject does without notification.
    audioFile->Attach(&player);
    audioFile->Notify();
    audioFile->Detach(&player);
    // The single entry comes from the first Notify; the one after the reset added none.
    EXPECT_EQ(log, QStringList({"ucPlayer:AudioFile"}));
}

TEST_F(ChangeManagerTest, ThePageCreatedFirstOwnsTheSharedObject)
{
    g_pChangeManager = std::make_unique<ChangeManager>();
    const auto first = std::make_shared<Subject>(QStringLiteral("AudioFile"));
    const auto second = std::make_shared<Subject>(QStringLiteral("AudioFile"));

    // The first caller gets its own object back, is attached and is updated once straight away.
    EXPECT_EQ(followSubject(first, &playlist), first);
    EXPECT_EQ(log, QStringList({"ucPlaylistEditor:AudioFile"}));
    EXPECT_EQ(playlist.received.at(0), first);
    // A later page drops its own object and is not notified at once.
    EXPECT_EQ(followSubject(second, &player), first);
    // Still the one entry from the playlist: the player joined without being told.
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(g_pChangeManager->Count(second), 2);
    g_pChangeManager.reset();

    // Without a manager there is nothing to share, so the caller keeps the object it brought.
    EXPECT_EQ(followSubject(second, &player), second);
}
