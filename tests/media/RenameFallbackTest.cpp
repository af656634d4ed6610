#include "RaisedError.h"
#include "TempDir.h"
#include "TestFiles.h"
#include "media/LinuxFsLayer.h"
#include "media/modFileFunction.h"

#include <QFile>
#include <QStringList>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <utility>

namespace {

// The real file system, except that the calls named in `refused` fail with the given errno, as on a file
// system without the no-replace rename (vfat, some network file systems) or without hard links.
class RefusingFsLayer : public LinuxFsLayer {
public:
    std::map<QString, int> refused;
    QStringList calls;
    std::function<void()> beforeMove; // runs once, at the first call: another program taking the name meanwhile

    int renameNoReplace(const QByteArray& from, const QByteArray& to) override
    {
        return call(QStringLiteral("renameat2"), [&] { return LinuxFsLayer::renameNoReplace(from, to); });
    }
    int hardLink(const QByteArray& from, const QByteArray& to) override
    {
        return call(QStringLiteral("link"), [&] { return LinuxFsLayer::hardLink(from, to); });
    }
    int removeName(const QByteArray& path) override
    {
        // Only the first removal fails: the undo of a half-done move must still run.
        const int error = call(QStringLiteral("unlink"), [&] { return LinuxFsLayer::removeName(path); });
        refused.erase(QStringLiteral("unlink"));
        return error;
    }
    int renameOver(const QByteArray& from, const QByteArray& to) override
    {
        return call(QStringLiteral("rename"), [&] { return LinuxFsLayer::renameOver(from, to); });
    }

private:
    template <class Real> int call(const QString& name, Real real)
    {
        calls << name;
        if (beforeMove)
            std::exchange(beforeMove, nullptr)();
        const auto found = refused.find(name);
        return found == refused.end() ? real() : found->second;
    }
};

// The real file system looked up as a case-insensitive mount does: a name not found exactly finds the entry
// the folder lists in another letter case.
class CaseBlindFsLayer : public RefusingFsLayer {
public:
    int statName(const QByteArray& path, struct stat& status) override
    {
        const int error = RefusingFsLayer::statName(path, status);
        const std::filesystem::path name(path.toStdString());
        if (error != ENOENT)
            return error;
        for (const auto& entry : std::filesystem::directory_iterator(name.parent_path()))
            if (QString::fromStdString(entry.path().filename().string())
                    .compare(QString::fromStdString(name.filename().string()), Qt::CaseInsensitive) == 0)
                return RefusingFsLayer::statName(QByteArray::fromStdString(entry.path().string()), status);
        return error;
    }
};

} // namespace

TEST(RenameFallback, OnACaseInsensitiveMountOnlyTheFilesOwnNameInOtherCaseIsItsName)
{
    // a.mp3 and its hard link B.mp3: the mount finds "b.mp3" as B.mp3, the same file, yet another name.
    const struct {
        const char* target;
        bool refused;
        QStringList calls;
        const char* after; // the names the folder lists afterwards
    } cases[] = {
        {"b.mp3", true, {}, "B.mp3 a.mp3"},
        {"B.MP3", true, {}, "B.mp3 a.mp3"},
        {"A.mp3", false, {"rename"}, "A.mp3 B.mp3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        TempDir dir;
        writeFile(dir.file("a.mp3"), std::string("aaa"));
        std::filesystem::create_hard_link(dir.file("a.mp3"), dir.file("B.mp3"));
        const QString target = QString::fromStdString(dir.file(c.target));
        CaseBlindFsLayer layer;
        QString error;
        EXPECT_EQ(modFileFunction::renameFromTo(QString::fromStdString(dir.file("a.mp3")), target, error, &layer),
                  c.refused);
        EXPECT_EQ(error,
                  c.refused ? QStringLiteral("The file '") + target + QStringLiteral("' already exists.") : QString());
        EXPECT_EQ(layer.calls, c.calls);
        QStringList names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            names << QString::fromStdString(entry.path().filename().string());
        names.sort();
        EXPECT_EQ(names.join(' '), QString::fromLatin1(c.after));
        EXPECT_EQ(std::filesystem::hard_link_count(dir.file("B.mp3")), 2u);
    }
}

TEST(RenameFallback, WithoutTheNoReplaceRenameOrHardLinksNothingIsEverReplaced)
{
    const struct {
        const char* fileSystem;
        std::map<QString, int> refused;
        QStringList movingCalls; // what moving a.mp3 to a free name takes
        QStringList clashCalls;  // what finds a name taken after the first look found it free
    } cases[] = {
        {"every call", {}, {"renameat2"}, {"renameat2"}},
        {"no no-replace rename", {{"renameat2", EINVAL}}, {"renameat2", "link", "unlink"}, {"renameat2", "link"}},
        {"no no-replace rename, reported as unsupported",
         {{"renameat2", EOPNOTSUPP}},
         {"renameat2", "link", "unlink"},
         {"renameat2", "link"}},
        {"neither that nor hard links",
         {{"renameat2", EINVAL}, {"link", EPERM}},
         {"renameat2", "link", "rename"},
         {"renameat2", "link"}},
        {"neither, hard links reported as unsupported",
         {{"renameat2", ENOSYS}, {"link", EOPNOTSUPP}},
         {"renameat2", "link", "rename"},
         {"renameat2", "link"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        TempDir dir;
        const QString a = QString::fromStdString(dir.file("a.mp3"));
        const QString target = QString::fromStdString(dir.file("c.mp3"));
        writeFile(dir.file("a.mp3"), std::string("aaa"));
        RefusingFsLayer layer;
        layer.refused = c.refused;
        QString error;

        // The name is free when the rename looks, and taken when it moves.
        layer.beforeMove = [&] { writeFile(dir.file("c.mp3"), std::string("ccc")); };
        EXPECT_TRUE(modFileFunction::renameFromTo(a, target, error, &layer));
        EXPECT_EQ(error, QStringLiteral("The file '") + target + QStringLiteral("' already exists."));
        EXPECT_EQ(layer.calls, c.clashCalls);
        EXPECT_EQ(readFile(dir.file("a.mp3")), "aaa");
        EXPECT_EQ(readFile(dir.file("c.mp3")), "ccc");

        std::filesystem::remove(dir.file("c.mp3"));
        layer.calls.clear();
        EXPECT_FALSE(modFileFunction::renameFromTo(a, target, error, &layer));
        EXPECT_EQ(error, QString());
        EXPECT_EQ(layer.calls, c.movingCalls);
        EXPECT_FALSE(QFile::exists(a));
        EXPECT_EQ(readFile(dir.file("c.mp3")), "aaa");
        EXPECT_EQ(std::filesystem::hard_link_count(dir.file("c.mp3")), 1u);
    }
}

TEST(RenameFallback, AFailedStepOfAFallbackRaisesAndLeavesTheFileUnderItsOldName)
{
    const struct {
        const char* step;
        std::map<QString, int> refused;
        int number; // of the raised failure
    } cases[] = {
        {"the no-replace rename fails outright", {{"renameat2", EACCES}}, 70},
        {"the old name cannot be removed after the link", {{"renameat2", EINVAL}, {"unlink", EPERM}}, 70},
        {"the hard link fails outright", {{"renameat2", EINVAL}, {"link", EIO}}, 75},
        {"the checked rename fails", {{"renameat2", EINVAL}, {"link", EMLINK}, {"rename", EROFS}}, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        TempDir dir;
        const QString a = QString::fromStdString(dir.file("a.mp3"));
        writeFile(dir.file("a.mp3"), std::string("aaa"));
        RefusingFsLayer layer;
        layer.refused = c.refused;
        QString error;
        const AppError raised = raisedBy(
            [&] { modFileFunction::renameFromTo(a, QString::fromStdString(dir.file("c.mp3")), error, &layer); });
        EXPECT_EQ(raised.Number, c.number);
        EXPECT_EQ(readFile(dir.file("a.mp3")), "aaa");
        EXPECT_EQ(std::filesystem::hard_link_count(dir.file("a.mp3")), 1u);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("c.mp3"))));
    }
}

TEST(RenameFallback, TheCheckedRenameAsksTheMountWhetherTheNameIsTaken)
{
    // Another program creates c.mp3 while the rename to C.mp3 runs: a case-insensitive mount finds it under the
    // new spelling, and a rename onto that would replace it.
    const struct {
        const char* fileSystem;
        std::map<QString, int> refused;
    } cases[] = {
        {"no no-replace rename nor hard links", {{"renameat2", EINVAL}, {"link", EPERM}}},
        {"both reported as unsupported", {{"renameat2", ENOSYS}, {"link", EOPNOTSUPP}}},
        {"the link count at its limit", {{"renameat2", EINVAL}, {"link", EMLINK}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileSystem);
        TempDir dir;
        const QString target = QString::fromStdString(dir.file("C.mp3"));
        writeFile(dir.file("a.mp3"), std::string("aaa"));
        CaseBlindFsLayer layer;
        layer.refused = c.refused;
        layer.beforeMove = [&] { writeFile(dir.file("c.mp3"), std::string("ccc")); };
        QString error;
        EXPECT_TRUE(modFileFunction::renameFromTo(QString::fromStdString(dir.file("a.mp3")), target, error, &layer));
        EXPECT_EQ(error, QStringLiteral("The file '") + target + QStringLiteral("' already exists."));
        EXPECT_EQ(layer.calls, QStringList({"renameat2", "link"}));
        EXPECT_EQ(readFile(dir.file("a.mp3")), "aaa");
        EXPECT_EQ(readFile(dir.file("c.mp3")), "ccc");
        EXPECT_FALSE(QFile::exists(target));
    }
}
