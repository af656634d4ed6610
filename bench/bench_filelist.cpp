// Lists folders of generated MP3 files into a hidden list, as the program does when a folder is
// chosen, and compares the time with a plain read of the same files and with TagLib reading the same
// ID3v1 fields and audio properties (what most tag editors use).
#include "browse/FolderContent.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/MP3List.h"

#include "Mp3Fixture.h"
#include "TempDir.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <audioproperties.h>
#include <id3v1tag.h>
#include <mpegfile.h>
#include <tag.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void generate(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder);
    Mp3Fixture::Recipe recipe;
    recipe.id3v2Size = 200;
    recipe.frames = 2;
    recipe.withId3v1 = true;
    recipe.tag = {"Title", "Artist", "Album", "2001", "Comment", 3, 17};
    const std::vector<uint8_t> bytes = Mp3Fixture::build(recipe);
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "track%06d.mp3", i);
        Mp3Fixture::write((folder / name).string(), bytes);
    }
}

// The physical floor: the bytes the listing needs of each file (the head with the frame search
// and the last 128 bytes) read with the fewest system calls: open, fstat, two preads, close.
double plainRead(const std::filesystem::path& folder)
{
    const auto start = Clock::now();
    static char head[16 * 1024];
    char tail[128];
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const int fd = ::open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info {};
        if (::fstat(fd, &info) == 0 && info.st_size > 128) {
            if (::pread(fd, head, std::min<size_t>(sizeof head, info.st_size), 0) < 0 ||
                ::pread(fd, tail, sizeof tail, info.st_size - 128) < 0)
                std::perror("pread");
        }
        ::close(fd);
    }
    return seconds(start);
}

// TagLib on the same files: the ID3v1 fields and the audio properties the list shows.
double taglibRead(const std::filesystem::path& folder)
{
    const auto start = Clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        TagLib::MPEG::File file(entry.path().c_str(), true, TagLib::AudioProperties::Average);
        const TagLib::Tag* tag = file.ID3v1Tag();
        const TagLib::AudioProperties* audio = file.audioProperties();
        if (!tag || !audio)
            continue;
        volatile unsigned sink = tag->title().size() + tag->artist().size() + tag->album().size() +
                                 tag->comment().size() + tag->genre().size() + tag->year() + tag->track() +
                                 static_cast<unsigned>(audio->bitrate() + audio->sampleRate() +
                                                       audio->lengthInSeconds() + audio->channels());
        (void)sink;
    }
    return seconds(start);
}

double listFolder(const std::filesystem::path& folder, int expected)
{
    QTreeWidget tree;
    FolderExplorer explorer;
    explorer.Create(&tree, QString::fromStdString(folder.string()), nullptr);
    explorer.setCountFiles(true);
    explorer.setSearchSubfolders(false);
    QWidget window;
    auto* list = new ListView(&window);
    FolderContent content;
    content.setFilter(QStringLiteral("MP3"));
    content.setAutoSort(true);
    content.Create(&explorer, list);
    list->sortBy(1, 0);
    window.show();
    const auto start = Clock::now();
    content.Show();
    const double took = seconds(start);
    if (content.Count() != expected)
        std::printf("  listed %d rows, expected %d\n", content.Count(), expected);
    return took;
}

// The rows alone: MP3List over every file, without the search and its message pump.
double addRows(const std::filesystem::path& folder)
{
    ListView list;
    MP3List rows;
    rows.Initialize(&list);
    std::vector<QString> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        paths.push_back(QString::fromStdString(entry.path().string()));
    list.beginFill();
    const auto start = Clock::now();
    for (const QString& path : paths)
        rows.addItem(path, QStringLiteral("MP3File"), QStringLiteral("MP3FileWithoutTag"));
    const double took = seconds(start);
    list.endFill();
    return took;
}

// The fastest of three runs: what the code costs, with less of what else the machine was doing.
template <typename Run> double bestOf3(Run run)
{
    const double a = run(), b = run(), c = run();
    return std::min({a, b, c});
}

void report(const char* what, double took, int count, double plain)
{
    std::printf("    %-44s %7.3f s %8.0f files/s %7.1f us/file  %5.2f x plain read\n", what, took, count / took,
                took / count * 1e6, took / plain);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TempDir root;
    std::printf("File list: generated MP3 files (ID3v2, two frames, ID3v1), warm cache, best of three runs each\n");
    double perFile10k = 0;
    for (int count : {10000, 40000}) {
        const std::filesystem::path folder = root.path() / std::to_string(count);
        generate(folder, count);
        plainRead(folder); // warms the cache for every reader
        const double plain = bestOf3([&] { return plainRead(folder); });
        const double taglib = bestOf3([&] { return taglibRead(folder); });
        const double rows = bestOf3([&] { return addRows(folder); });
        const double listed = bestOf3([&] { return listFolder(folder, count); });
        std::printf("  %d files\n", count);
        report("plain read of the same bytes", plain, count, plain);
        report("TagLib: ID3v1 fields and audio properties", taglib, count, plain);
        report("rows: tag and MPEG columns into the list", rows, count, plain);
        report("whole listing: search, event pump, rows", listed, count, plain);
        std::printf(
            "    rows:          TagLib / rows %.2f (faster than TagLib: %s), rows / plain %.2f (within 3: %s)\n",
            taglib / rows, rows < taglib ? "yes" : "NO", rows / plain, rows <= 3 * plain ? "yes" : "NO");
        std::printf(
            "    whole listing: TagLib / list %.2f (faster than TagLib: %s), list / plain %.2f (within 3: %s)\n",
            taglib / listed, listed < taglib ? "yes" : "NO", listed / plain, listed <= 3 * plain ? "yes" : "NO");
        const double perFile = listed / count;
        if (count == 10000) {
            perFile10k = perFile;
            std::printf("    10,000 files %s under two seconds\n", listed < 2.0 ? "list" : "do NOT list");
        } else {
            std::printf("    listing cost per file at 40,000 / at 10,000: %.2f (flat is 1.0)\n", perFile / perFile10k);
        }
    }
    return 0;
}
