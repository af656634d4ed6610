#include "shell/SingleInstance.h"

#include "TempDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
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
    ASSERT_EQ(first.claim(), SingleInstance::Claim::Primary);
    QSignalSpy activations(&first, &SingleInstance::activateRequested);

    // The second start blocks on its answer, so it runs beside the first one's event loop.
    SingleInstance::Claim second = SingleInstance::Claim::Primary;
    std::thread other([&] { second = SingleInstance(folderOf(dir)).claim(); });
    EXPECT_TRUE(activations.wait(3000));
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
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered.load(); }, 3000));
    other.join();

    int activations = 0;
    QObject window;
    QObject::connect(&first, &SingleInstance::activateRequested, &window, [&activations] { ++activations; });
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations == 1; }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstance, LockHeldWithoutServerRunsSideBySide)
{
    TempDir dir;
    SingleInstance probe(folderOf(dir));
    QLockFile holder(probe.lockPath());
    ASSERT_TRUE(holder.tryLock(0));
    EXPECT_EQ(SingleInstance(folderOf(dir)).claim(), SingleInstance::Claim::OtherNotReachable);
}

TEST(SingleInstance, StaleSocketOfACrashedOwnerIsReclaimed)
{
    TempDir dir;
    SingleInstance instance(folderOf(dir));
    {
        QFile stale(instance.socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::Primary);
    QSignalSpy activations(&instance, &SingleInstance::activateRequested);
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
    for (const QByteArray& request :
         {QByteArray("activate now\n"), QByteArray("/etc/passwd\n"), QByteArray(200, 'a')}) {
        // The first one closes the connection once it has judged the request: that is the event awaited.
        QEventLoop loop;
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        bool closedByServer = false;
        QByteArray answer;
        std::thread peer([&] {
            QLocalSocket socket;
            socket.connectToServer(first.socketPath());
            if (socket.waitForConnected(5000)) {
                socket.write(request);
                socket.waitForBytesWritten(5000);
                closedByServer = socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(5000);
                answer = socket.readAll();
            }
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        });
        loop.exec();
        peer.join();
        EXPECT_TRUE(closedByServer) << request.left(20).toStdString();
        EXPECT_TRUE(answer.isEmpty()) << answer.toStdString();
    }
    // The signal is sent before the connection closes, so none can still be on its way.
    EXPECT_EQ(activations.count(), 0);
}

TEST(SingleInstance, ASecondStartWithAnotherEnvironmentHandsOverToTheFirstAndEnds)
{
    const QDir built(QCoreApplication::applicationDirPath());
    if (!built.exists(QStringLiteral("tunewright")))
        GTEST_SKIP() << "the program is not built";
    // A copy of the program with its libraries, so its lock is its own: this test may run beside itself (its
    // own case and the whole test executable), and a build's program shares its lock with every run of it.
    TempDir copy;
    const QString folder = folderOf(copy);
    for (const QString& name : built.entryList({QStringLiteral("tunewright"), QStringLiteral("lib*.so*")}, QDir::Files))
        ASSERT_TRUE(QFile::copy(built.filePath(name), folder + QLatin1Char('/') + name)) << name.toStdString();
    const QString program = folder + QStringLiteral("/tunewright");
    // The copy's lock and socket, found as the program finds them.
    const QString socket =
        SingleInstance::defaultFolder() + QLatin1Char('/') + SingleInstance::lockName(folder) + QStringLiteral(".sock");
    ASSERT_FALSE(SingleInstance::defaultFolder().isEmpty());
    TempDir home;
    TempDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folderOf(home));
    // No outside player on the path: one started by the player page would outlive the killed program.
    environment.insert(QStringLiteral("PATH"), folderOf(home));
    // A launcher without a runtime folder, then a terminal with one and another temporary folder.
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, {});
    ASSERT_TRUE(first.waitForStarted(5000));
    // The first one listens once it holds the lock; a socket file a killed run left behind answers nobody.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(100);
        },
        10000));

    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folderOf(runtime));
    environment.insert(QStringLiteral("TMPDIR"), folderOf(runtime));
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, {});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(5000);
}

namespace {
// Gives a path to another user; false where the test may not (not run as root).
bool giveAway(const QString& path)
{
    return ::chown(QFile::encodeName(path).constData(), 12345, 12345) == 0;
}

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

    const QString open = base + QStringLiteral("/open");
    ASSERT_EQ(::mkdir(QFile::encodeName(open).constData(), 0700), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    EXPECT_EQ(SingleInstance::privateFolder(open), QString());

    const QString link = base + QStringLiteral("/link");
    ASSERT_EQ(::symlink("fresh", QFile::encodeName(link).constData()), 0);
    EXPECT_EQ(SingleInstance::privateFolder(link), QString());

    const QString file = base + QStringLiteral("/file");
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_EQ(SingleInstance::privateFolder(file), QString());

    const QString theirs = base + QStringLiteral("/theirs");
    ASSERT_EQ(::mkdir(QFile::encodeName(theirs).constData(), 0700), 0);
    if (!giveAway(theirs))
        GTEST_SKIP() << "only root can give the folder to another user";
    EXPECT_EQ(SingleInstance::privateFolder(theirs), QString());
}

TEST(SingleInstance, TheUsersFolderIsFoundByTheUserIdAndMustBeTheUsersOwn)
{
    TempDir runRoot;
    TempDir tmpRoot;
    const QString uid = QString::number(::geteuid());
    const QString runtime = folderOf(runRoot) + QLatin1Char('/') + uid;
    const QString fallback = folderOf(tmpRoot) + QStringLiteral("/tunewright-") + uid;
    const auto found = [&] { return SingleInstance::userFolder(folderOf(runRoot), folderOf(tmpRoot)); };

    // No runtime folder: the private folder below the temporary root, made for the user.
    EXPECT_EQ(found(), fallback);
    EXPECT_EQ(modeOf(fallback), 0700u);

    // The user's own runtime folder, as the session makes it.
    ASSERT_EQ(::mkdir(QFile::encodeName(runtime).constData(), 0700), 0);
    EXPECT_EQ(found(), runtime);
    // Open to others, it is not taken.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0755), 0);
    EXPECT_EQ(found(), fallback);
    ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // Nor a link in its place, wherever it points.
    const QString real = runtime + QStringLiteral("-real");
    ASSERT_EQ(::rename(QFile::encodeName(runtime).constData(), QFile::encodeName(real).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(runtime).constData()), 0);
    EXPECT_EQ(found(), fallback);
    ASSERT_EQ(::unlink(QFile::encodeName(runtime).constData()), 0);
    ASSERT_EQ(::rename(QFile::encodeName(real).constData(), QFile::encodeName(runtime).constData()), 0);

    if (!giveAway(runtime))
        GTEST_SKIP() << "only root can give the folders to another user";
    EXPECT_EQ(found(), fallback) << "another user's runtime folder";
    ASSERT_TRUE(giveAway(fallback));
    EXPECT_EQ(found(), QString()) << "another user's fallback: the program runs unguarded";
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
    EXPECT_EQ(SingleInstance::lockName(folderOf(one)), SingleInstance::lockName(folderOf(one)));

    if (!giveAway(folderOf(two)))
        GTEST_SKIP() << "only root can give a folder to another user";
    EXPECT_EQ(SingleInstance::lockName(folderOf(two)), installed) << "a folder of another user's";
}
