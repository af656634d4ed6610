/*
 * Runs three renames on a freshly made vfat image and checks after each one which name holds which
 * content. The mount object makes the image, mounts it through a loop device and unmounts it
 * again; when it cannot, its reason turns the test into a skip. The renames form a chain: each
 * starts from the names the one before has left, so their order matters.
 */
#include "TempDir.h"
#include "TestFiles.h"
#include "media/modFileFunction.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A program that cannot start, crashes, returns another code than 0 or needs more than 30 seconds
// gives false.
bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A small vfat file system mounted for the test: it has no hard links and compares names without case.
class VfatMount {
public:
    std::string why; // empty when mounted
    std::filesystem::path folder;

    explicit VfatMount(const TempDir& dir) : folder(dir.path() / "mnt"), m_image(dir.path() / "fat.img")
    {
        const QString mkfs = QStandardPaths::findExecutable(QStringLiteral("mkfs.vfat"));
        if (::geteuid() != 0) {
            why = "mounting needs root";
            return;
        }
        if (mkfs.isEmpty()) {
            why = "mkfs.vfat is not installed";
            return;
        }
        std::filesystem::create_directory(folder);
        const QString image = QString::fromStdString(m_image.string());
        // With -C mkfs.vfat makes the image file itself, here 2048 blocks of 1024 bytes, so 2 MiB.
        if (!run(mkfs, {QStringLiteral("-C"), image, QStringLiteral("2048")})) {
            why = "mkfs.vfat could not make the image";
            return;
        }
        if (!run(QStringLiteral("mount"),
                 {QStringLiteral("-o"), QStringLiteral("loop"), image, QString::fromStdString(folder.string())})) {
            why = "the loop mount was refused (no vfat or no loop device here)";
            return;
        }
        // Set only after the mount succeeded, so the destructor unmounts nothing that was never
        // mounted.
        m_mounted = true;
    }
    ~VfatMount()
    {
        if (m_mounted)
            run(QStringLiteral("umount"), {QString::fromStdString(folder.string())});
    }
    VfatMount(const VfatMount&) = delete;
    VfatMount& operator=(const VfatMount&) = delete;

private:
    std::filesystem::path m_image;
    bool m_mounted = false;
};

} // namespace

TEST(RenameOnVfat, CaseOnlyRenamesAndNothingIsReplacedWithoutHardLinks)
{
    TempDir dir;
    // Declared behind dir and so destroyed before it: the unmount comes first.
    VfatMount mount(dir);
    if (!mount.why.empty())
        GTEST_SKIP() << mount.why;
    const auto file = [&](const char* name) { return (mount.folder / name).string(); };
    const auto q = [&](const char* name) { return QString::fromStdString(file(name)); };
    writeFile(file("a.mp3"), std::string("aaa"));
    writeFile(file("b.mp3"), std::string("bbb"));
    QString error;

    // renameFromTo returns false on success. Both names mean the same file on vfat, so the target
    // seems to exist already although nothing would be replaced.
    EXPECT_FALSE(modFileFunction::renameFromTo(q("a.mp3"), q("A.mp3"), error)) << error.toStdString();
    EXPECT_EQ(error, QString());
    EXPECT_EQ(readFile(file("A.mp3")), "aaa");

    // Without case B.MP3 is the existing b.mp3, a different file from the source: the rename must
    // fail and leave both contents alone.
    EXPECT_TRUE(modFileFunction::renameFromTo(q("A.mp3"), q("B.MP3"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readFile(file("b.mp3")), "bbb");
    EXPECT_EQ(readFile(file("a.mp3")), "aaa");

    EXPECT_FALSE(modFileFunction::renameFromTo(q("a.mp3"), q("c.mp3"), error));
    EXPECT_EQ(readFile(file("c.mp3")), "aaa");
    EXPECT_FALSE(QFile::exists(q("a.mp3")));
}
