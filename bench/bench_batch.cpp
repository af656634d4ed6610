// Tags 10,000 generated MP3 files (100 folders of 100) from their names by the format "Tr - Ar - Ti" with
// the batch page, as a real run does (scan, parse, write, result rows), and the same tree with kid3-cli's
// "tag from file name" (totag) into ID3v1, and prints both times and their ratio. kid3-cli comes from the
// benchmark's own set-up (bench/install-kid3); without it only the page's time is printed.
#include "batch/ucBatch.h"
#include "core/AppPaths.h"
#include "core/ChangeManager.h"
#include "core/IObserver.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "platform/MemoryRegistry.h"
#include "platform/Registry.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTreeWidget>
#include <chrono>
#include <cstdio>
#include <fennick/FileHandler.h>
#include <fennick/Tag.h>
#include <filesystem>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Folders = 100;
constexpr int FilesPerFolder = 100;

std::vector<std::string> makeTree(const std::filesystem::path& root)
{
    Mp3Fixture::Recipe recipe;
    recipe.frames = 2;
    const std::vector<uint8_t> bytes = Mp3Fixture::build(recipe);
    std::vector<std::string> files;
    for (int folder = 0; folder < Folders; ++folder) {
        char name[32];
        std::snprintf(name, sizeof name, "Album %03d", folder);
        const auto dir = root / name;
        std::filesystem::create_directories(dir);
        for (int track = 1; track <= FilesPerFolder; ++track) {
            char file[96];
            std::snprintf(file, sizeof file, "%02d - Artist %03d - Title %03d.mp3", track, folder, track);
            files.push_back((dir / file).string());
            Mp3Fixture::write(files.back(), bytes);
        }
    }
    return files;
}

// Every file holds the tag its name gives.
bool checkTags(const std::vector<std::string>& files)
{
    for (const std::string& file : files) {
        fennick::FileHandler handler;
        handler.setFileName(file);
        if (handler.ReadTag() == fennick::ID3Unknown || handler.ID3v1xTag()->Title().rfind("Title ", 0) != 0 ||
            handler.ID3v1xTag()->Artist().rfind("Artist ", 0) != 0 || handler.ID3v1xTag()->Track() == 0) {
            std::printf("  %s has not the tag its name gives\n", file.c_str());
            return false;
        }
    }
    return true;
}

struct FormatOwner : IObserver {
    void Update(const std::shared_ptr<ISubject>&) override {}
    QString Key() const override { return QStringLiteral("ucFormatEditor"); }
};

double runPage(const std::filesystem::path& root)
{
    // The shared list holds the format, as the format editor would have registered it.
    auto formats = std::make_shared<TagFormats>();
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTrackItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 1).get());
    format->Add(modTagFormat::CreateArtistItem().get());
    format->Add(modTagFormat::CreateDelimiterItem(QStringLiteral(" - "), 2).get());
    format->Add(modTagFormat::CreateTitleItem().get());
    formats->Add(format);
    FormatOwner owner;
    formats->Attach(&owner);

    double seconds = -1;
    {
        ucBatch page;
        page.findChild<QCheckBox*>(QStringLiteral("chkTestMode"))->setChecked(false);
        page.findChild<QLineEdit*>(QStringLiteral("txtPath"))->setText(QString::fromStdString(root.string()));
        std::printf("  format: %s\n",
                    qPrintable(page.findChild<QComboBox*>(QStringLiteral("cmbFormat"))->currentText()));
        const auto start = Clock::now();
        page.cmdOk_Click();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const int ok = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesOk"))->topLevelItemCount();
        const QTreeWidgetItem* first = page.findChild<QTreeWidget*>(QStringLiteral("lvwFilesOk"))->topLevelItem(0);
        std::printf("  page: %d ok rows, the first \"%s\"\n", ok, first ? qPrintable(first->text(1)) : "");
        page.Terminate();
    }
    formats->Detach(&owner);
    return seconds;
}

// One kid3-cli process goes through the folders: kid3-cli works on one folder's files at a time, and a
// command line of 10,000 file names makes it far slower.
double runKid3(const QString& program, const std::filesystem::path& root)
{
    QStringList arguments;
    for (int folder = 0; folder < Folders; ++folder) {
        const QString dir =
            QString::fromStdString(root.string()) + QStringLiteral("/Album %1").arg(folder, 3, 10, QLatin1Char('0'));
        arguments << QStringLiteral("-c") << QStringLiteral("cd '%1'").arg(dir) << QStringLiteral("-c")
                  << QStringLiteral("select all") << QStringLiteral("-c")
                  << QStringLiteral("totag '%{track} - %{artist} - %{title}' 1") << QStringLiteral("-c")
                  << QStringLiteral("save");
    }
    arguments << QString::fromStdString(root.string());
    QProcess kid3;
    const auto start = Clock::now();
    kid3.start(program, arguments);
    if (!kid3.waitForFinished(600000) || kid3.exitCode() != 0) {
        std::printf("  kid3-cli failed: %s\n", kid3.readAllStandardError().constData());
        kid3.kill();
        kid3.waitForFinished();
        return -1;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    TempDir settings;
    AppPaths::setProgramFolder(QString::fromStdString(settings.path().string()));
    MemoryRegistry registry;
    Registry::setInstance(&registry);
    g_pChangeManager = std::make_unique<ChangeManager>();

    std::printf("Batch tagging %d files from their names (\"Tr - Ar - Ti\")\n", Folders * FilesPerFolder);
    TempDir ours;
    const auto ourFiles = makeTree(ours.path());
    const double page = runPage(ours.path());
    std::printf("  Tunewright batch page: %.3f s%s\n", page, checkTags(ourFiles) ? "" : " (tags wrong)");

    const QString kid3 = QStandardPaths::findExecutable(QStringLiteral("kid3-cli"));
    if (kid3.isEmpty()) {
        std::printf("  kid3-cli not installed (bench/install-kid3); no comparison\n");
    } else {
        TempDir theirs;
        const auto theirFiles = makeTree(theirs.path());
        const double other = runKid3(kid3, theirs.path());
        std::printf("  kid3-cli totag:        %.3f s%s\n", other, checkTags(theirFiles) ? "" : " (tags wrong)");
        if (page > 0 && other > 0)
            std::printf("  ratio kid3-cli / Tunewright: %.2f\n", other / page);
    }
    g_pChangeManager.reset();
    Registry::setInstance(nullptr);
    return 0;
}
