/*
 * Checks that OwnFile opens a regular file of the current user and refuses a link, a FIFO, a
 * folder or another user's file under the same name. The first test plants each kind in a fresh
 * folder, runs check and two kinds of open under a guard against waiting, then looks at what is
 * left on disk. The second uses an opened descriptor directly and tells absent, refused and failed
 * paths apart.
 */
#include "platform/OwnFile.h"

#include "PlantedNames.h"
#include "TempDir.h"
#include "TestFiles.h"

#include <QDir>
#include <QString>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <iostream>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using PlantedNames::Kind;

namespace {
QString pathOf(const TempDir& dir, const char* name)
{
    return QString::fromStdString(dir.file(name));
}

// Opens and closes; the outcome and the reason.
OwnFile::Result openAndClose(const QString& path, int flags)
{
    // The descriptor is closed before the result is returned, so callers may use only the outcome
    // and the reason, not the number in fd.
    OwnFile::Result result = OwnFile::open(path, flags);
    if (result.fd >= 0)
        ::close(result.fd);
    return result;
}
} // namespace

TEST(OwnFile, OnlyTheUsersOwnRegularFileIsOpenedAndNothingElseUnderTheNameIsTouchedOrWaitedOn)
{
    const bool root = ::geteuid() == 0;
    const struct {
        const char* what;
        std::optional<Kind> planted; // nothing: the name holds nothing, or the user's own file
        // Tells the two cases without a planted kind apart: the name is empty, or holds a file of
        // the user's own.
        bool ownFile;
        OwnFile::Outcome outcome;
        QString reason;
    } cases[] = {
        {"nothing", std::nullopt, false, OwnFile::Outcome::Absent, QString()},
        {"the user's own file", std::nullopt, true, OwnFile::Outcome::Own, QString()},
        {PlantedNames::describe(Kind::LinkOut), Kind::LinkOut, false, OwnFile::Outcome::Refused,
         QStringLiteral("a link stands there")},
        {PlantedNames::describe(Kind::Fifo), Kind::Fifo, false, OwnFile::Outcome::Refused,
         QStringLiteral("something other than a file stands there")},
        {PlantedNames::describe(Kind::OthersFile), Kind::OthersFile, false, OwnFile::Outcome::Refused,
         QStringLiteral("it belongs to another user")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.planted == Kind::OthersFile && !root) {
            std::cout << "only root can give a file away: not tried: " << c.what << std::endl;
            continue;
        }
        // Fresh folders for each case, since the creating open below leaves a file behind.
        TempDir dir;
        TempDir outside;
        const QString name = pathOf(dir, "err_tunewright.log");
        const QString target = pathOf(outside, ".bashrc");
        writeFile(target, QByteArrayLiteral("the user's own lines\n"));
        if (c.ownFile)
            writeFile(name, QByteArrayLiteral("mine\n"));
        if (c.planted) {
            ASSERT_TRUE(PlantedNames::plant(*c.planted, name, target, root ? 12345 : uid_t(-1)));
        }
        const QString fifo = c.planted == Kind::Fifo ? name : QString();

        OwnFile::Result checked;
        OwnFile::Result read;
        OwnFile::Result appended;
        // The order matters: check and the reading open must see the name as planted. The last
        // open has O_CREAT and turns the "nothing" case from Absent into Own.
        ASSERT_TRUE(PlantedNames::neverWaitsOn(fifo, [&] {
            checked = OwnFile::check(name);
            read = openAndClose(name, O_RDONLY);
            appended = openAndClose(name, O_WRONLY | O_APPEND | O_CREAT);
        })) << "waited on what stands there";

        EXPECT_EQ(checked.outcome, c.outcome);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(checked.reason, c.reason);
        EXPECT_EQ(read.reason, c.reason);
        // check only reports; even for the user's own file it hands out no descriptor.
        EXPECT_EQ(checked.fd, -1);
        // What the open may make is the user's own file.
        EXPECT_EQ(appended.outcome, c.planted ? c.outcome : OwnFile::Outcome::Own);
        EXPECT_EQ(appended.reason, c.planted ? c.reason : QString());
        EXPECT_EQ(readAll(target), QByteArrayLiteral("the user's own lines\n"));
        if (c.planted == Kind::OthersFile) {
            EXPECT_EQ(readAll(name), QByteArrayLiteral("theirs\n"));
        }
        struct stat st {};
        // lstat looks at the name itself and does not follow a link. It succeeds in the "nothing"
        // case too, because the creating open has made the file by then.
        ASSERT_EQ(::lstat(QFile::encodeName(name).constData(), &st), 0);
        if (c.planted == Kind::Fifo) {
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        if (!c.planted) {
            EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_uid == ::geteuid());
        }
    }
}

TEST(OwnFile, AnOpenedFileReadsAndWritesWithoutWaitingFlags)
{
    TempDir dir;
    const QString name = pathOf(dir, "Settings_frmFrame.xml");
    OwnFile::Result made = OwnFile::open(name, O_WRONLY | O_CREAT, 0600);
    ASSERT_TRUE(made) << made.reason.toStdString();
    // Reads and writes on the descriptor must behave as usual, so no non-blocking flag may be left
    // on it after opening.
    EXPECT_EQ(::fcntl(made.fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(::fcntl(made.fd, F_GETFD) & FD_CLOEXEC, 0) << "not handed to the player the program starts";
    EXPECT_EQ(::write(made.fd, "<a/>", 4), 4);
    ::close(made.fd);
    EXPECT_EQ(readAll(name), QByteArrayLiteral("<a/>"));

    // A folder under the name is refused too; a file where the folder should be is a failure, not a refusal.
    ASSERT_TRUE(QDir().mkdir(pathOf(dir, "folder")));
    EXPECT_EQ(OwnFile::check(pathOf(dir, "folder")).outcome, OwnFile::Outcome::Refused);
    EXPECT_EQ(openAndClose(pathOf(dir, "folder"), O_RDONLY).outcome, OwnFile::Outcome::Refused);
    // O_CREAT makes only the last part of a path. With no "file" folder there is nothing to create
    // x in, and the outcome is Absent.
    const OwnFile::Result missing = openAndClose(pathOf(dir, "file/x"), O_WRONLY | O_CREAT);
    EXPECT_EQ(missing.outcome, OwnFile::Outcome::Absent);
    // Written only now: the same path then fails with ENOTDIR, because "file" exists but is not a
    // folder.
    writeFile(pathOf(dir, "file"), QByteArrayLiteral("x"));
    const OwnFile::Result blocked = openAndClose(pathOf(dir, "file/x"), O_WRONLY | O_CREAT);
    EXPECT_EQ(blocked.outcome, OwnFile::Outcome::Failed);
    EXPECT_EQ(blocked.error, ENOTDIR);
}
