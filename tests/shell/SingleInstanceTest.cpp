/*
 * Exercises the guard that lets one program run per lock: the first claim takes a lock file and
 * listens on a socket, and a later claim sends "activate" there and ends. Some tests make both
 * claims in this process, the second on a thread because it blocks while this thread's event loop
 * answers. Others put a hand-made holder, a stale file or a foreign object where the lock or
 * socket belongs, or run copies of the real program. Further tests cover the choice of the lock's
 * folder and name. What needs a second account is tried as root and otherwise skipped.
 */
#include "shell/SingleInstance.h"

#include "OrdinaryUser.h"
#include "PlantedNames.h"
#include "ProgramCopy.h"
#include "ScopedEnvironment.h"
#include "ShellTestSupport.h"
#include "TempDir.h"
#include "core/ScopeExit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {
QString folderOf(const TempDir& dir)
{
    return QString::fromStdString(dir.path().string());
}
} // namespace

TEST(SingleInstance, SecondStartAsksTheFirstToComeToTheFront)
{
    TempDir dir;
    SingleInstance first(folderOf(dir));
    // Claimed on this thread, so the socket is served by this thread's event loop, which runs
    // inside the wait below.
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Primary);
    QSignalSpy activations(&first, &SingleInstance::activateRequested);

    // The second start blocks on its answer, so it runs beside the first one's event loop.
    SingleInstance::Claim second = SingleInstance::Claim::Primary;
    std::thread other([&] { second = SingleInstance(folderOf(dir)).claim(); });
    EXPECT_TRUE(activations.wait(3000));
    // The plain variable is written on the other thread, so it may be read only after the join.
    other.join();
    EXPECT_EQ(second, SingleInstance::Claim::ActivatedOther);
    EXPECT_EQ(activations.count(), 1);
}

TEST(SingleInstance, AStartWhileTheFirstStillLoadsIsDeliveredToTheWindowWhenItConnects)
{
    TempDir dir;
    SingleInstance first(folderOf(dir));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Primary);

    // Nothing is connected yet: the first one is still loading.
    std::atomic<bool> answered{false};
    std::thread other(
        [&] { answered = SingleInstance(folderOf(dir)).claim() == SingleInstance::Claim::ActivatedOther; });
    // qWaitFor keeps this thread's event loop turning, without which the first instance could not
    // answer. The flag is atomic because it is polled here while the other thread may be setting
    // it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 3000));
    other.join();

    int activations = 0;
    QObject window;
    QObject::connect(&first, &SingleInstance::activateRequested, &window, [&activations] { ++activations; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 3000));
    // One more turn of the event loop gives a second delivery of the same request the chance to
    // show up in the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, AStartAtTheSameInstantWaitsForTheHolderToListen)
{
    TempDir dir;
    // The probe supplies the lock and socket paths and never claims, so the lock is free for the
    // hand-made holder.
    SingleInstance probe(folderOf(dir));
    QLockFile holder(probe.lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    // -1 means that the claim has not returned yet; the thread replaces it with the result.
    std::atomic<int> claimed{-1};
    std::thread other([&] { claimed = int(SingleInstance(folderOf(dir)).claim()); });
    // The holder listens a moment after it took the lock, as a start does.
    QLocalServer server;
    QByteArray request;
    QObject::connect(&server, &QLocalServer::newConnection, [&] {
        QLocalSocket* socket = server.nextPendingConnection();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [&request, socket] {
            // A socket may hand over the request in pieces, so the bytes are collected and
            // answered once the closing newline is there.
            request += socket->readAll();
            if (request.endsWith('\n'))
                socket->write("ok\n");
        });
    });
    // For the first 500 ms the lock is held and nobody listens. A claim that gave up at its first
    // failed connection would not reach ActivatedOther.
    QTimer::singleShot(500, &server, [&] { server.listen(probe.socketPath()); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return claimed != -1; }, 10000));
    other.join();
    EXPECT_EQ(claimed, int(SingleInstance::Claim::ActivatedOther));
    EXPECT_EQ(request, QByteArray("activate\n"));
}

TEST(SingleInstance, AHolderThatListensButDoesNotAnswerGetsTheRequestAndTheStartEnds)
{
    TempDir dir;
    SingleInstance probe(folderOf(dir));
    QLockFile holder(probe.lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    QLocalServer hung;
    // Once a socket listens, the system queues connections by itself. The claim can therefore
    // connect and write its request although nobody here accepts it yet.
    ASSERT_TRUE(hung.listen(probe.socketPath()));
    // The holder is this thread, busy in the claim below: the connection waits unanswered.
    QElapsedTimer waited;
    waited.start();
    // No "ok" can come while this thread is inside the claim, yet the result is ActivatedOther: a
    // request delivered to a listening holder counts, and the wait for its answer ends before
    // kClaimWaitMs.
    EXPECT_EQ(SingleInstance(folderOf(dir)).claim(), SingleInstance::Claim::ActivatedOther);
    EXPECT_LT(waited.elapsed(), SingleInstance::kClaimWaitMs);
    // When the holder gets to it, the request is there.
    ASSERT_TRUE(hung.waitForNewConnection(5000));
    QLocalSocket* socket = hung.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    // The request may have been read in already, and waitForReadyRead would then wait for further
    // bytes that never come. That is why the buffer is looked at first.
    EXPECT_TRUE(socket->bytesAvailable() > 0 || socket->waitForReadyRead(5000));
    EXPECT_EQ(socket->readAll(), QByteArray("activate\n"));
}

TEST(SingleInstance, AHolderThatNeverListensIsWaitedForAFewSecondsThenTheStartGoesOnAndSaysSo)
{
    // Moves the program folder, and the error log with it, to a fresh place, so the log read below
    // holds this test's lines and no others.
    ProgramFolder program;
    TempDir dir;
    SingleInstance probe(folderOf(dir));
    QLockFile holder(probe.lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    // A short wait of its own: the start waits for it, then goes on and says so.
    constexpr int wait = 300;
    SingleInstance later(folderOf(dir));
    // Has to be set before the claim, which then gives up after 300 ms and not after the default
    // wait.
    later.setClaimWait(wait);
    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(later.claim(), SingleInstance::Claim::OtherNotReachable);
    // At least the wait; how much longer a loaded machine takes is no fault (a start that never goes on is).
    EXPECT_GE(waited.elapsed(), wait);
    const QString log = errorLogText();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(probe.lockPath() + QStringLiteral(" is held by a program that does not listen")))
        << log.toStdString();
}

TEST(SingleInstance, ALockThatCannotBeMadeIsNotWaitedForAndTheTrueReasonIsLogged)
{
    ProgramFolder program;
    const bool root = ::geteuid() == 0;
    // Each case prepares one obstacle below a fresh base folder and names the reason expected in
    // the log. The planter returns the folder to claim in, which is not the base itself when a
    // file takes the folder's place.
    const struct {
        const char* what;
        bool runs;                                         // only root can give a file away
        bool ordinary;                                     // tried as an ordinary user: root passes through file modes
        std::function<QString(const QString& base)> plant; // the lock's folder, or "" when it cannot be made
        QString reason;
    } cases[] = {
        {"a folder where the lock file goes", true, false,
         [](const QString& base) { return QDir().mkpath(SingleInstance(base).lockPath()) ? base : QString(); },
         QStringLiteral("something other than a file stands there")},
        {"another user's file where the lock file goes", root, false,
         [](const QString& base) {
             const QString lock = SingleInstance(base).lockPath();
             const bool made = QFile(lock).open(QIODevice::WriteOnly);
             return made && ::chown(QFile::encodeName(lock).constData(), 12345, 12345) == 0 ? base : QString();
         },
         QStringLiteral("it belongs to another user")},
        {"a file where the lock's folder goes", true, false,
         [](const QString& base) {
             // The plain file is returned as the lock's folder. The lock path then runs through a
             // file, which the system refuses with "Not a directory".
             const QString file = base + QStringLiteral("/file");
             return QFile(file).open(QIODevice::WriteOnly) ? file : QString();
         },
         QStringLiteral("Not a directory")},
        {"a folder the user cannot write", true, true,
         [](const QString& base) { return ::chmod(QFile::encodeName(base).constData(), 0555) == 0 ? base : QString(); },
         QStringLiteral("Permission denied")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.runs) {
            std::cout << "not tried as an ordinary user: " << c.what << std::endl;
            // The remaining cases still run, where a GTEST_SKIP would end the whole test.
            continue;
        }
        TempDir dir;
        const QString folder = c.plant(folderOf(dir));
        ASSERT_FALSE(folder.isEmpty());
        // The log is shared by the cases, so the line of the case before has to go for the count
        // of one to hold.
        QFile::remove(basUtilities::ErrorLogFile());
        SingleInstance instance(folder);
        QElapsedTimer waited;
        SingleInstance::Claim claim{};
        {
            // Kept in an optional so that the change of account happens only where a case asks for
            // it and root can do it. The block ends that turn before the checks and the clean-up.
            std::optional<OrdinaryUser> user;
            if (c.ordinary && root) {
                // The ordinary user enters the lock's folder and writes the error log.
                ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
                // For the case with the unwritable folder, the chmod before this one turns its
                // 0555 into 0755. The ordinary user does not own the folder, so it still cannot
                // write there and the obstacle stands.
                ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0777), 0);
                user.emplace();
                ASSERT_TRUE(user->acting());
            }
            waited.start();
            claim = instance.claim();
        }
        EXPECT_EQ(claim, SingleInstance::Claim::OtherNotReachable);
        // Half the claim wait tells a lock that cannot be made, which is reported at once, from a
        // lock held by someone, which is waited for.
        EXPECT_LT(waited.elapsed(), SingleInstance::kClaimWaitMs / 2) << "no holder is waited for";
        const QString log = errorLogText();
        EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(instance.lockPath() + QStringLiteral(" cannot be taken: ") + c.reason))
            << log.toStdString();
        ASSERT_EQ(::chmod(dir.path().c_str(), 0700), 0) << "for the folder's removal";
    }
}

TEST(SingleInstance, AListenThatFailsIsLoggedWithItsReason)
{
    ProgramFolder program;
    TempDir dir;
    // A socket's path holds at most 108 bytes; a lock's path may be far longer.
    const QString deep = folderOf(dir) + QLatin1Char('/') + QString(120, QLatin1Char('d'));
    ASSERT_TRUE(QDir().mkpath(deep));
    SingleInstance instance(deep);
    // The added folder name alone has 120 characters, so the limit is passed however short the
    // temporary path is, while the single name still fits a file system's usual 255 bytes.
    ASSERT_GT(QFile::encodeName(instance.socketPath()).size(), 108);
    // The lock is taken even though listening fails, so the program still counts as the first one.
    // What is lost is the hand-over, and the log line says so.
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Primary);
    const QString log = errorLogText();
    EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(instance.socketPath() + QStringLiteral(": ")) &&
                log.contains(QStringLiteral(": a second start of the program cannot hand over to this one")))
        << log.toStdString();
}

TEST(SingleInstance, TheLockOfAProgramThatDiedIsTakenOver)
{
    TempDir dir;
    SingleInstance instance(folderOf(dir));
    // A lock file as a killed program leaves it behind: its process id names no running process.
    QProcess killed;
    killed.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(killed.waitForStarted(5000));
    const qint64 deadProcess = killed.processId();
    killed.kill();
    // Waiting also reaps the child. Until then its process id would still exist as a zombie, and
    // the lock would not look abandoned.
    ASSERT_TRUE(killed.waitForFinished(5000));
    const QString sample = folderOf(dir) + QStringLiteral("/sample.lock");
    QByteArray contents;
    {
        // A real lock supplies the file's format. It has to be read inside this block, because
        // QLockFile removes the file when it unlocks.
        QLockFile lock(sample);
        ASSERT_TRUE(lock.tryLock(0));
        QFile file(sample);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        contents = file.readAll();
    }
    // Replaces the first line, the process id, and keeps everything from the first newline on.
    // With 500 as this process and 432 as the dead one, "500\nname\nhost\n" becomes
    // "432\nname\nhost\n". The host line has to stay, since a process id says something only on
    // the machine it belongs to.
    contents = QByteArray::number(deadProcess) + contents.mid(contents.indexOf('\n'));
    QFile stale(instance.lockPath());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write(contents);
    stale.close();

    QElapsedTimer waited;
    waited.start();
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Primary);
    // A dead owner is recognised from the lock file, so the claim does not spend time waiting for
    // it to listen.
    EXPECT_LT(waited.elapsed(), 1000);
    QFile taken(instance.lockPath());
    ASSERT_TRUE(taken.open(QIODevice::ReadOnly));
    // The first line now names this process, so the lock was really taken over and not just passed
    // by.
    EXPECT_EQ(taken.readLine().trimmed(), QByteArray::number(QCoreApplication::applicationPid()));
}

TEST(SingleInstance, StaleSocketOfACrashedOwnerIsReclaimed)
{
    TempDir dir;
    SingleInstance instance(folderOf(dir));
    {
        // An ordinary file is enough here: any existing entry under the socket's name makes
        // binding to it fail until it is removed.
        QFile stale(instance.socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Primary);
    QSignalSpy activations(&instance, &SingleInstance::activateRequested);
    // The second claim's result is not looked at; the activation arriving here shows that the
    // first instance listens on the reclaimed path.
    std::thread other([&] { SingleInstance(folderOf(dir)).claim(); });
    EXPECT_TRUE(activations.wait(3000));
    other.join();
}

TEST(SingleInstance, AnyOtherRequestIsIgnored)
{
    TempDir dir;
    SingleInstance first(folderOf(dir));
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Primary);
    QSignalSpy activations(&first, &SingleInstance::activateRequested);
    // The three requests are the accepted word with more text behind it, a different text, and 200
    // bytes that never end in a newline. The last one shows that an endless line is cut off and
    // not collected for good.
    for (const QByteArray& request :
         {QByteArray("activate now\n"), QByteArray("/etc/passwd\n"), QByteArray(200, 'a')}) {
        // The first one closes the connection once it has judged the request: that is the event awaited.
        QEventLoop loop;
        // Ends the loop if the peer does not report back, so a server that keeps the connection
        // open makes the test fail and not hang.
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        bool closedByServer = false;
        QByteArray answer;
        std::thread peer([&] {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            if (socket.waitForConnected(5000)) {
                socket.write(request);
                socket.waitForBytesWritten(5000);
                // The server may have closed already, and waitForDisconnected returns false on a
                // socket that is no longer connected. The state is therefore tested first.
                closedByServer = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000);
                answer = socket.readAll();
            }
            // Queued, so the quit is carried out by the loop itself. A direct call from a fast
            // peer could come before exec has started and would be lost.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        peer.join();
        EXPECT_TRUE(closedByServer) << request.left(20).toStdString();
        // An accepted request is answered with "ok"; a refused one gets the closed connection and
        // no bytes.
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    }
    // The signal is sent before the connection closes, so none can still be on its way.
    EXPECT_EQ(activations.count(), 0);
}

TEST(SingleInstance, ASecondStartWithAnotherEnvironmentHandsOverToTheFirstAndEnds)
{
    ProgramCopy copy;
    if (!copy.make())
        GTEST_SKIP() << "the program is not built";
    // The test and the copy look for the socket in the same default folder; without one there
    // would be nowhere to probe.
    ASSERT_FALSE(SingleInstance::defaultFolder().isEmpty());
    TempDir runtime;
    QProcessEnvironment environment = copy.environment();
    // A launcher without a runtime folder, then a terminal with one and another temporary folder.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess first;
    copy.start(first, environment);
    ASSERT_TRUE(first.waitForStarted(5000));
    // The first one listens once it holds the lock; a socket file a killed run left behind answers nobody.
    ASSERT_TRUE(copy.waitUntilListening());

    // Both variables change for the second start only. If the lock's folder were taken from
    // either, the second program would look elsewhere, find no holder and keep running beside the
    // first.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folderOf(runtime));
    environment.insert(QStringLiteral("TMPDIR"), folderOf(runtime));
    QProcess second;
    copy.start(second, environment);
    // The second one has to end by itself with code 0, while the first, checked below, is still
    // running.
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

TEST(SingleInstance, TwoStartsAtTheSameInstantGiveOneProgram)
{
    ProgramCopy copy;
    if (!copy.make())
        GTEST_SKIP() << "the program is not built";
    // Which start wins depends on timing, so one round proves little; twenty give the race more
    // chances to show.
    for (int round = 1; round <= 20; ++round) {
        SCOPED_TRACE(round);
        QProcess one;
        QProcess two;
        copy.start(one, copy.environment());
        copy.start(two, copy.environment());
        ASSERT_TRUE(one.waitForStarted(5000) && two.waitForStarted(5000));
        // The later one hands over and ends; the other one runs and listens.
        const auto ended = [&] { return one.state() == QProcess::NotRunning || two.state() == QProcess::NotRunning; };
        const bool oneEnded = QTest::qWaitFor(ended, 20000);
        // If neither has ended, this picks the second by default, and the checks that rely on the
        // choice are left out by oneEnded.
        QProcess& later = one.state() == QProcess::NotRunning ? one : two;
        QProcess& running = &later == &one ? two : one;
        EXPECT_TRUE(oneEnded) << "both run";
        if (oneEnded) {
            EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(later.exitCode(), 0);
            EXPECT_TRUE(copy.waitUntilListening());
            EXPECT_EQ(running.state(), QProcess::Running) << "none runs";
        }
        // A signal ends the one left as File > Exit does, once its window is up.
        for (QProcess* start : {&one, &two}) {
            if (start->state() != QProcess::NotRunning) {
                // A signal sent before the program catches it would kill it, and the exit status
                // below would then show a crash.
                EXPECT_TRUE(ProgramCopy::waitUntilCatching(*start, SIGTERM));
                start->terminate();
            }
        }
        // A loop of its own, after the signals are out. The exit checks cover both programs: the
        // one that handed over and the one ended by the signal.
        for (QProcess* start : {&one, &two}) {
            if (start->state() != QProcess::NotRunning && !start->waitForFinished(10000)) {
                ADD_FAILURE() << "does not end on SIGTERM";
                start->kill();
                start->waitForFinished(5000);
            }
            EXPECT_EQ(start->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(start->exitCode(), 0);
        }
        // Later rounds share the same copy and lock, so a failed round ends the test and does not
        // carry its effects into the next.
        if (HasFailure())
            return;
    }
}

namespace {
// Gives a path to another user; false where the test may not (not run as root).
bool giveAway(const QString& path)
{
    return ::chown(QFile::encodeName(path).constData(), 12345, 12345) == 0;
}

// Keeps the permission bits together with set-id and sticky bits and drops the file type, so a
// private folder compares equal to 0700. Links are not followed, and a path that cannot be read
// gives 0.
mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}
} // namespace

TEST(SingleInstance, TheFallbackFolderMustBeOurOwnPrivateFolder)
{
    TempDir dir;
    const QString base = folderOf(dir);

    const QString fresh = base + QStringLiteral("/fresh");
    EXPECT_EQ(SingleInstance::privateFolder(fresh), fresh);
    EXPECT_EQ(modeOf(fresh), 0700u);
    EXPECT_EQ(SingleInstance::privateFolder(fresh), fresh) << "found again at the next start";

    const QString link = base + QStringLiteral("/link");
    // The relative target resolves beside the link, to the folder just accepted. The link itself
    // is thus the one reason left to refuse it.
    ASSERT_EQ(::symlink("fresh", QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(SingleInstance::privateFolder(link), QString());

    const QString file = base + QStringLiteral("/file");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(SingleInstance::privateFolder(file), QString());

    const QString theirs = base + QStringLiteral("/theirs");
    // Made with mode 0700, so that after the change of owner the ownership alone is wrong.
    ASSERT_EQ(::mkdir(QFile::encodeName(theirs).constData(), 0700), 0);
    if (!giveAway(theirs))
        GTEST_SKIP() << "only root can give the folder to another user";
    EXPECT_EQ(SingleInstance::privateFolder(theirs), QString());
}

TEST(SingleInstance, TheUsersFolderIsFoundByTheUserIdAndMustBeTheUsersOwn)
{
    ProgramFolder program; // the error log
    TempDir runRoot;
    TempDir tmpRoot;
    const QString uid = QString::number(::geteuid());
    // Both names carry the user id. For user 1000 they are "1000" below the run root and
    // "tunewright-1000" below the temporary root.
    const QString runtime = folderOf(runRoot) + QLatin1Char('/') + uid;
    const QString fallback = folderOf(tmpRoot) + QStringLiteral("/tunewright-") + uid;
    TempDir home;
    // A function and not a stored result, because each call repeats the choice a new start would
    // make with the folders as they are by then.
    const auto found = [&] { return SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot), folderOf(home)); };

    // No runtime folder: the private folder below the temporary root, made for the user.
    EXPECT_EQ(found(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);

    // The user's own runtime folder, as the session makes it.
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    // The runtime folder wins over the fallback, although the fallback was made by the call before
    // and still exists.
    EXPECT_EQ(found(), runtime);
    // Open to others, it is not taken.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    EXPECT_EQ(found(), fallback);
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // Nor a link in its place, wherever it points.
    const QString real = runtime + QStringLiteral("-real");
    // The folder is moved aside and linked to from its old name. The target would pass every check
    // on its own, so the fallback shows that the link was refused.
    ASSERT_EQ(::rename(QFile::encodeName(runtime).constData(), QFile::encodeName(real).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(runtime).constData()), 0);
    EXPECT_EQ(found(), fallback);
    ASSERT_EQ(::unlink(QFile::encodeName(runtime).constData()), 0);
    // The link is gone and the folder is back under its own name, so that the next step differs
    // from an accepted folder by its owner alone.
    ASSERT_EQ(::rename(QFile::encodeName(real).constData(), QFile::encodeName(runtime).constData()), 0);

    if (!giveAway(runtime))
        GTEST_SKIP() << "only root can give the folders to another user";
    EXPECT_EQ(found(), fallback) << "another user's runtime folder";
    ASSERT_TRUE(giveAway(fallback));
    // With both earlier places owned by someone else, the folder below the home is the last one
    // left.
    EXPECT_EQ(found(), folderOf(home) + QStringLiteral("/.local/state/tunewright")) << "another user's fallback";
}

namespace {
// A folder anyone may make things in, as the system's temporary folder.
void openToAll(const TempDir& dir)
{
    // The sticky bit lets everyone create entries but keeps ordinary users from removing those of
    // others. The assertion needs a void function and, when it fails, leaves this helper and not
    // the test that called it.
    ASSERT_EQ(::chmod(dir.path().c_str(), 01777), 0);
}

// Gives the owner of the entry itself, without following a link. A missing entry gives -1, which
// belongs to no account, so a comparison with a recorded owner also notices that the entry has
// vanished.
uid_t ownerOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}
} // namespace

TEST(SingleInstance, TheUsersOwnFolderWithAnotherModeIsMadePrivateAndWhatOthersPutInItGoes)
{
    TempDir runRoot;
    TempDir tmpRoot;
    TempDir home;
    openToAll(tmpRoot);
    const QString folder = folderOf(tmpRoot) + QStringLiteral("/tunewright-") + QString::number(::geteuid());
    const auto found = [&] { return SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot), folderOf(home)); };
    // The mode given to mkdir is reduced by the umask. The wider modes below are therefore set
    // with chmod, which is not.
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);

    // Readable by others only: nobody else could have put anything in it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    EXPECT_EQ(found(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);

    // Open to everyone, with the user's lock and what another user put beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    const QString mine = folder + QStringLiteral("/Tunewright.lock");
    ASSERT_TRUE(QFile(mine).open(QIODevice::WriteOnly));
    const QString theirs = folder + QStringLiteral("/Tunewright-0123456789abcdef.sock");
    // Declared outside the block because the answer is needed again after the other account's turn
    // has ended.
    bool acted = false;
    {
        const OrdinaryUser other;
        acted = other.acting();
        if (acted) {
            // The open mode 0777 is what lets the other account create a file here at all.
            EXPECT_TRUE(QFile(theirs).open(QIODevice::WriteOnly));
        }
    }
    // The folder stays in use: its mode is closed, the user's own lock survives, and the other
    // account's file, checked last, is removed.
    EXPECT_EQ(found(), folder);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_TRUE(QFile::exists(mine));
    EXPECT_FALSE(QDir(folderOf(home) + QStringLiteral("/.local")).exists()) << "the home is not needed";
    // Skipped this late so that the checks on the user's own files also run without root.
    if (!acted)
        GTEST_SKIP() << "only root can act as another user: what another user puts in the folder is not tried";
    EXPECT_FALSE(QFile::exists(theirs));
}

TEST(SingleInstance, AnotherUsersObjectWhereTheLockWouldLiveIsLeftAloneAndTheLockGoesUnderTheHome)
{
    ProgramFolder program;
    TempDir runRoot;
    TempDir tmpRoot;
    TempDir home;
    openToAll(tmpRoot);
    // This is the name the user's own fallback folder would get, so each planted object blocks
    // that place.
    const QString planted = folderOf(tmpRoot) + QStringLiteral("/tunewright-") + QString::number(::geteuid());
    const QString underHome = folderOf(home) + QStringLiteral("/.local/state/tunewright");
    const struct {
        const char* what;
        std::function<bool()> plant;
    } cases[] = {
        {"a folder", [&] { return ::mkdir(QFile::encodeName(planted).constData(), 0777) == 0; }},
        {"a file", [&] { return QFile(planted).open(QIODevice::WriteOnly); }},
        {"a link to a folder of the user's",
         [&] { return ::symlink(folderOf(home).toUtf8().constData(), QFile::encodeName(planted).constData()) == 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The other account makes the object itself, so it is the owner from the start. The
            // block ends before the folder is chosen, which has to happen as the user.
            const OrdinaryUser other;
            if (!other.acting())
                GTEST_SKIP() << "only root can act as another user";
            ASSERT_TRUE(c.plant());
        }
        // Recorded before the choice, to compare with afterwards.
        const uid_t theirs = ownerOf(planted);
        ASSERT_NE(theirs, ::geteuid());
        QFile::remove(basUtilities::ErrorLogFile());

        EXPECT_EQ(SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot), folderOf(home)), underHome);
        EXPECT_EQ(modeOf(underHome), 0700u);
        EXPECT_EQ(ownerOf(planted), theirs) << "left alone";
        const QString log = errorLogText();
        EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
        EXPECT_TRUE(log.contains(planted) && log.contains(underHome)) << log.toStdString();

        // Without a home to turn to, the program runs unguarded, and says so.
        QFile::remove(basUtilities::ErrorLogFile());
        // The home itself does not exist here. It is not created, so no folder is left and the
        // result is empty.
        EXPECT_EQ(SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot), folderOf(home) + "/gone"),
                  QString());
        EXPECT_FALSE(QDir(folderOf(home) + "/gone").exists());
        EXPECT_TRUE(errorLogText().contains(QStringLiteral("nothing keeps a second start of the program from running")))
            << errorLogText().toStdString();

        // unlink removes the file and the link, rmdir the folder; whichever fits frees the name
        // for the next case.
        ASSERT_EQ(::unlink(QFile::encodeName(planted).constData()) == 0 ||
                      ::rmdir(QFile::encodeName(planted).constData()) == 0,
                  true);
    }
}

TEST(SingleInstance, InstalledCopiesShareOneLockAndEachCopyOfTheUsersOwnHasItsOwn)
{
    // Installed copies all write the user's settings folder: a second one must hand over, not run beside.
    const QString installed = SingleInstance::lockName(QStringLiteral("/usr/bin"));
    EXPECT_EQ(SingleInstance::lockName(QStringLiteral("/opt/tunewright/bin")), installed);
    // A copy unpacked into a folder of the user's own keeps its settings there.
    TempDir one;
    TempDir two;
    EXPECT_NE(SingleInstance::lockName(folderOf(one)), installed);
    EXPECT_NE(SingleInstance::lockName(folderOf(one)), SingleInstance::lockName(folderOf(two)));
    // The same folder must give the same name at each call, or a second start would look for
    // another lock than the first one holds.
    EXPECT_EQ(SingleInstance::lockName(folderOf(one)), SingleInstance::lockName(folderOf(one)));

    if (!giveAway(folderOf(two)))
        GTEST_SKIP() << "only root can give a folder to another user";
    // The folder had a name of its own a moment ago; with another owner it falls back to the
    // shared one.
    EXPECT_EQ(SingleInstance::lockName(folderOf(two)), installed) << "a folder of another user's";
}

namespace {
// A second start, on a thread of its own beside this one's event loop, with the same folders as `first`; true
// when it asked the first to come to the front and the first got the request.
bool secondStartHandsOver(SingleInstance& first, const QString& folder, const QString& fallback)
{
    // The spy is in place before the thread starts, so an early request is not missed.
    QSignalSpy activations(&first, &SingleInstance::activateRequested);
    std::atomic<int> second{-1};
    std::thread other([&] {
        SingleInstance instance(folder);
        // Has to come before the claim, which meets the same obstacle as the first start did and
        // needs the same place to turn to.
        if (!fallback.isEmpty())
            instance.setFallbackFolder(fallback);
        second = int(instance.claim());
    });
    // The wait also runs the event loop that answers the second start. Joining first would leave
    // that start without an answer.
    const bool activated = activations.wait(10000);
    other.join();
    return activated && second == int(SingleInstance::Claim::ActivatedOther);
}
} // namespace

TEST(SingleInstance, WhatStandsUnderTheLockNameSendsTheLockToTheFallbackWithoutWaitingAndTwoStartsGiveOneProgram)
{
    ProgramFolder program;
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        bool runs;
        std::function<bool(const QString& name)> plant;
        bool atSocket = false; // planted under the socket's name, else under the lock's
    } cases[] = {
        {"a FIFO at the lock file", true,
         [](const QString& lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"another user's folder with something in it", root,
         [](const QString& lock) {
             // The entry inside keeps the folder from being removed with a plain rmdir, which
             // works on empty folders only.
             return QDir().mkpath(lock + QStringLiteral("/inside")) && giveAway(lock + QStringLiteral("/inside")) &&
                    giveAway(lock);
         }},
        {"a link to a file of the user's", true,
         [](const QString& lock) {
             // The target belongs to the user and could be opened, so following the link would
             // appear to work. The lock has to move away from the link all the same.
             return QFile(lock + QStringLiteral(".target")).open(QIODevice::WriteOnly) &&
                    ::symlink(QFile::encodeName(lock + QStringLiteral(".target")).constData(),
                              QFile::encodeName(lock).constData()) == 0;
         }},
        {"another user's file at the socket", root,
         [](const QString& socket) { return QFile(socket).open(QIODevice::WriteOnly) && giveAway(socket); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.runs) {
            std::cout << "only root can give a file away: not tried: " << c.what << std::endl;
            continue;
        }
        TempDir dir;
        TempDir fallbackDir;
        const QString folder = folderOf(dir);
        const QString fallback = folderOf(fallbackDir);
        QFile::remove(basUtilities::ErrorLogFile());
        SingleInstance first(folder);
        first.setFallbackFolder(fallback);
        // Read before the claim, because afterwards lockPath() names the lock in the fallback
        // folder.
        const QString refusedLock = first.lockPath();
        const QString planted = c.atSocket ? first.socketPath() : refusedLock;
        ASSERT_TRUE(c.plant(planted));
        const mode_t plantedMode = modeOf(planted);

        SingleInstance::Claim claim{};
        // The claim runs inside this check, which fails the case if it waited on the planted
        // object.
        ASSERT_TRUE(PlantedNames::neverWaitsOn(planted, [&] { claim = first.claim(); }))
            << "waited on what stands under the lock's name";
        EXPECT_EQ(claim, SingleInstance::Claim::Primary);
        // The folder changes and the file name stays, so another start can find the lock without
        // being told about the move.
        EXPECT_EQ(first.lockPath(), fallback + QLatin1Char('/') + QFileInfo(refusedLock).fileName());
        EXPECT_TRUE(QFile::exists(first.lockPath()));
        EXPECT_EQ(modeOf(planted), plantedMode) << "left alone";
        const QString log = errorLogText();
        EXPECT_EQ(log.count(QLatin1Char('\n')), 1) << log.toStdString();
        // The line has to name both the object that was refused and the folder that is used in its
        // place. For the last case that object is the socket, although the lock file itself could
        // have been made.
        EXPECT_TRUE(log.contains(planted + QStringLiteral(" cannot be ")) &&
                    log.contains(QStringLiteral("the lock against a second start is kept in ") + fallback))
            << log.toStdString();

        // Moving the lock is of use only if the next start moves it to the same place and meets
        // the first one there.
        EXPECT_TRUE(secondStartHandsOver(first, folder, fallback));
    }
}

TEST(SingleInstance, AnotherUsersEntryThatCannotBeRemovedFromTheUsersOpenFolderSendsTheLockUnderTheHome)
{
    ProgramFolder program;
    TempDir runRoot;
    TempDir tmpRoot;
    TempDir home;
    openToAll(tmpRoot);
    const QString folder = folderOf(tmpRoot) + QStringLiteral("/tunewright-") + QString::number(::geteuid());
    const QString underHome = folderOf(home) + QStringLiteral("/.local/state/tunewright");
    const auto found = [&] { return SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot), folderOf(home)); };
    // The user's own folder, left open to everyone.
    ASSERT_EQ(::mkdir(QFile::encodeName(folder).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    // The lock's own name is taken, so what the other account leaves stands exactly where this
    // user's lock would go.
    const QString theirs = SingleInstance(folder).lockPath();
    {
        const OrdinaryUser other;
        if (!other.acting())
            GTEST_SKIP() << "only root can act as another user";
        // A folder with something in it resists a plain rmdir, unlike the single file that is
        // cleared away in the earlier test.
        ASSERT_TRUE(QDir().mkpath(theirs + QStringLiteral("/inside")));
    }
    ASSERT_NE(ownerOf(theirs), ::geteuid());

    EXPECT_EQ(found(), underHome);
    EXPECT_TRUE(QFileInfo(theirs).isDir()) << "left alone";
    EXPECT_TRUE(errorLogText().contains(folder + QStringLiteral(" holds what another user put there")))
        << errorLogText().toStdString();
    // Closed by that start, it still holds their folder: the next start turns the same way.
    EXPECT_EQ(modeOf(folder), 0700u);
    // The mode is now private, so mode and owner alone would let the folder pass. The foreign
    // entry inside has to be noticed again, or two starts would end up with different locks.
    EXPECT_EQ(found(), underHome);

    SingleInstance first(found());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Primary);
    EXPECT_TRUE(first.lockPath().startsWith(underHome + QLatin1Char('/')));
    // The folder is chosen afresh for the second start, as a new program would do. No second
    // fallback is given, since the choice has already moved below the home.
    EXPECT_TRUE(secondStartHandsOver(first, found(), QString()));
}

TEST(SingleInstance, AFifoAtTheProgramsLockDoesNotHoldTheStartAndTwoStartsStillGiveOneProgram)
{
    ProgramCopy copy;
    if (!copy.make())
        GTEST_SKIP() << "the program is not built";
    // The home is taken from the account's record and not from HOME, which the copy's environment
    // points at a temporary folder.
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_TRUE(user && user->pw_dir);
    // The copy's lock folder lies in a temporary folder of the test's own, found alike by the test and the copy.
    const TempDir temporaryRoot;
    // Has to be set before defaultFolder() is called below. The child gets the same value through
    // its own environment, so both arrive at the same lock path.
    const ScopedEnvironment root("TUNEWRIGHT_TEST_TEMPORARY_ROOT", temporaryRoot.path().c_str());
    QProcessEnvironment environment = copy.environment();
    environment.insert(QStringLiteral("TUNEWRIGHT_TEST_TEMPORARY_ROOT"), folderOf(temporaryRoot));
    const QString name = SingleInstance::lockName(copy.folder());
    const QString lock = SingleInstance::defaultFolder() + QLatin1Char('/') + name + QStringLiteral(".lock");
    const QString homeSocket =
        QFile::decodeName(user->pw_dir) + QStringLiteral("/.local/state/tunewright/") + name + QStringLiteral(".sock");
    ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
    // Removes the FIFO on every way out of the test, including an assertion that fails further
    // down.
    const ScopeExit removeFifo([&lock] { ::unlink(QFile::encodeName(lock).constData()); });

    QProcess first;
    copy.start(first, environment);
    ASSERT_TRUE(first.waitForStarted(5000));
    // Its window is up once it catches the signal.
    const bool shown = ProgramCopy::waitUntilCatching(first, SIGTERM);
    EXPECT_TRUE(shown) << "the start is held";
    // A probe of its own, because ProgramCopy::listening() looks in the default folder and the
    // guard has moved below the home.
    const auto listening = [&homeSocket] {
        QLocalSocket probe;
        probe.connectToServer(homeSocket);
        return probe.waitForConnected(100);
    };
    // The second start must not come before the first one listens, or it could not be handed over
    // to.
    EXPECT_TRUE(shown && QTest::qWaitFor(listening, 20000)) << "no guard at " << homeSocket.toStdString();

    QProcess second;
    copy.start(second, environment);
    EXPECT_TRUE(second.waitForFinished(20000)) << "both run";
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    for (QProcess* start : {&first, &second}) {
        if (start->state() == QProcess::NotRunning)
            continue;
        // Without a window there is no handler to end the program in order, so SIGTERM is left out
        // and the program is killed straight away.
        if (shown)
            start->terminate();
        if (!shown || !start->waitForFinished(20000)) {
            ADD_FAILURE() << "does not end on SIGTERM";
            start->kill();
            start->waitForFinished(5000);
        }
    }
    EXPECT_EQ(first.exitCode(), 0);
    struct stat st {};
    // The start had to go round the FIFO without removing it or putting a regular file in its
    // place.
    EXPECT_TRUE(::lstat(QFile::encodeName(lock).constData(), &st) == 0 && S_ISFIFO(st.st_mode)) << "left alone";
}
