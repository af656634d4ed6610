// Lists folders of generated MP3 files into a hidden list, as the program does when a folder is
// chosen, and compares the time with a plain read of the same files and with TagLib reading the same
// ID3v1 fields and audio properties (what most tag editors use).
#include "browse/FolderContent.h"
#include "browse/FolderExplorer.h"
#include "browse/ListView.h"
#include "browse/MP3List.h"
#include "media/ListedFileReadAhead.h"

#include "Mp3Fixture.h"
#include "PeakMemory.h"
#include "TempDir.h"

#include <QApplication>
#include <QTreeWidget>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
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

// The peak resident size of a fresh process that lists `folder` once and keeps the list: run as a child
// of this program, so every figure starts from the same empty process.
long listedPeakKiB(const char* self, const std::filesystem::path& folder, int count)
{
    return bench::childPeakKiB(self, folder, count, folder.parent_path() / "peak.txt");
}

// Removes a generated folder with several threads: on a disk that discards freed blocks, one unlink after
// another would take longer than every measurement together.
void removeFolder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    std::vector<std::thread> removers;
    const std::size_t threads = 16;
    for (std::size_t t = 0; t < threads; ++t) {
        removers.emplace_back([&, t] {
            for (std::size_t i = t; i < files.size(); i += threads)
                ::unlink(files[i].c_str());
        });
    }
    for (std::thread& remover : removers)
        remover.join();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

// Empties the page cache, so the next reader pays for the disk; false (with the reason) when it may not.
bool dropCaches(std::string& why)
{
    ::sync();
    const int fd = ::open("/proc/sys/vm/drop_caches", O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        why = std::string("/proc/sys/vm/drop_caches: ") + std::strerror(errno);
        return false;
    }
    const bool written = ::write(fd, "3", 1) == 1;
    if (!written)
        why = std::string("/proc/sys/vm/drop_caches: ") + std::strerror(errno);
    ::close(fd);
    return written;
}

struct Figures {
    double plain = 0, taglib = 0, rows = 0, listed = 0;
};

void verdicts(const Figures& f, int count)
{
    std::printf("    whole listing / plain read %.2f (at most 1.5: %s)\n", f.listed / f.plain,
                f.listed <= 1.5 * f.plain ? "yes" : "NO");
    std::printf("    rows / plain read          %.2f\n", f.rows / f.plain);
    std::printf("    TagLib / whole listing     %.2f (at least 4: %s)\n", f.taglib / f.listed,
                f.taglib >= 4 * f.listed ? "yes" : "NO");
    if (count == 10000)
        std::printf("    10,000 files %s under two seconds\n", f.listed < 2.0 ? "list" : "do NOT list");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 5 && std::strcmp(argv[1], "--peak") == 0) {
        const double took = listFolder(argv[2], std::atoi(argv[3]));
        std::ofstream(argv[4]) << bench::peakResidentKiB() << ' ' << took << '\n';
        return 0;
    }
    TempDir root;
    std::printf("File list: generated MP3 files (ID3v2, two frames, ID3v1), warm cache, best of three runs each; "
                "the listing reads ahead on %d worker thread(s)\n",
                ListedFileReadAhead::defaultWorkers());
    const int counts[] = {10000, 40000};
    Figures warm[2];
    for (int i = 0; i < 2; ++i) {
        const int count = counts[i];
        const std::filesystem::path folder = root.path() / std::to_string(count);
        generate(folder, count);
        plainRead(folder); // warms the cache for every reader
        Figures& f = warm[i];
        f.plain = bestOf3([&] { return plainRead(folder); });
        f.taglib = bestOf3([&] { return taglibRead(folder); });
        f.rows = bestOf3([&] { return addRows(folder); });
        f.listed = bestOf3([&] { return listFolder(folder, count); });
        std::printf("  %d files\n", count);
        report("plain read of the same bytes", f.plain, count, f.plain);
        report("TagLib: ID3v1 fields and audio properties", f.taglib, count, f.plain);
        report("rows: tag and MPEG columns into the list", f.rows, count, f.plain);
        report("whole listing: search, event pump, rows", f.listed, count, f.plain);
        verdicts(f, count);
    }
    const double growth = (warm[1].listed / counts[1]) / (warm[0].listed / counts[0]);
    std::printf("  whole listing cost per file at 40,000 / at 10,000: %.2f (at most 1.1: %s)\n", growth,
                growth <= 1.1 ? "yes" : "NO");

    // Memory: what a listed file keeps, against a process that listed an empty folder.
    const std::filesystem::path none = root.path() / "0";
    std::filesystem::create_directories(none);
    const long base = listedPeakKiB(argv[0], none, 0);
    for (int i = 0; i < 2; ++i) {
        const long peak = listedPeakKiB(argv[0], root.path() / std::to_string(counts[i]), counts[i]);
        if (base < 0 || peak < 0) {
            std::printf("  memory: the measuring process failed\n");
            break;
        }
        const double perFile = (peak - base) * 1024.0 / counts[i];
        std::printf("  memory at %d files: peak resident %ld KiB, at 0 files %ld KiB: %.0f bytes per listed file "
                    "(at most 1.5 KiB: %s)\n",
                    counts[i], peak, base, perFile, perFile <= 1536 ? "yes" : "NO");
    }

    // Cold cache: every reader once, right after the page cache was emptied.
    std::string why;
    if (!dropCaches(why)) {
        std::printf("  cold cache: not measured, the page cache cannot be dropped here (%s; needs root)\n",
                    why.c_str());
        for (int count : counts)
            removeFolder(root.path() / std::to_string(count));
        return 0;
    }
    std::printf("File list, cold cache (page cache dropped before each run, one run each; at 10,000 files only, "
                "as 40,000 would add a minute to the run)\n");
    for (int i = 0; i < 1; ++i) {
        const int count = counts[i];
        const std::filesystem::path folder = root.path() / std::to_string(count);
        Figures f;
        dropCaches(why);
        f.plain = plainRead(folder);
        dropCaches(why);
        f.taglib = taglibRead(folder);
        dropCaches(why);
        f.listed = listFolder(folder, count);
        std::printf("  %d files\n", count);
        report("plain read of the same bytes", f.plain, count, f.plain);
        report("TagLib: ID3v1 fields and audio properties", f.taglib, count, f.plain);
        report("whole listing: search, event pump, rows", f.listed, count, f.plain);
        std::printf("    whole listing / plain read %.2f, TagLib / whole listing %.2f\n", f.listed / f.plain,
                    f.taglib / f.listed);
    }
    for (int count : counts)
        removeFolder(root.path() / std::to_string(count));
    return 0;
}
