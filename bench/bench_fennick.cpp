// Reads the ID3v1 tag of 10,000 files through Fennick and compares the rate with a plain pread of the
// last 128 bytes of the same files (the floor any tag reader pays); then writes the tags over, with blocks
// that lie within one page and blocks that lie across two (each of those recorded first).
#include "fennick/FileHandler.h"
#include "fennick/Tag.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 10000;
constexpr int kRounds = 5;
constexpr size_t kAudioBytes = 4096;            // the block within one page
constexpr size_t kAudioBytesAcross = 4096 - 64; // the block across two pages

std::vector<std::string> makeFiles(const std::string& folder, std::size_t audioBytes)
{
    std::vector<std::string> paths;
    std::vector<unsigned char> bytes(audioBytes + 128, 0);
    bytes[0] = 0xFF, bytes[1] = 0xFB, bytes[2] = 0x90, bytes[3] = 0x64;
    unsigned char* block = bytes.data() + audioBytes;
    std::memcpy(block, "TAG", 3);
    for (int i = 0; i < kFiles; ++i) {
        const std::string title = "Title " + std::to_string(i);
        std::memset(block + 3, 0, 30);
        std::memcpy(block + 3, title.data(), title.size());
        std::memcpy(block + 33, "Some Artist", 11);
        block[126] = static_cast<unsigned char>(i % 20 + 1);
        block[127] = static_cast<unsigned char>(i % 148);
        paths.push_back(folder + "/" + std::to_string(audioBytes) + "-" + std::to_string(i) + ".mp3");
        FILE* f = std::fopen(paths.back().c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
            std::perror("writing the files");
            std::exit(1);
        }
    }
    return paths;
}

// Files per second of the best of several rounds over all files.
double rate(const std::vector<std::string>& paths, const std::function<bool(const std::string&)>& readOne)
{
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        int tagged = 0;
        const auto start = std::chrono::steady_clock::now();
        for (const auto& path : paths)
            tagged += readOne(path) ? 1 : 0;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (tagged != static_cast<int>(paths.size())) {
            std::fprintf(stderr, "only %d of %zu files read as tagged\n", tagged, paths.size());
            std::exit(1);
        }
        best = std::max(best, static_cast<double>(paths.size()) / took.count());
    }
    return best;
}

// WriteTag over the block of every file, with a title that changes each round.
double writeRate(const std::vector<std::string>& paths)
{
    fennick::FileHandler handler;
    handler.ID3v1xTag()->setTagType(fennick::ID3V11);
    handler.ID3v1xTag()->setTrack(1);
    int written = 0;
    return rate(paths, [&](const std::string& path) {
        handler.ID3v1xTag()->setTitle("Written " + std::to_string(written++ / kFiles));
        handler.setFileName(path);
        return handler.WriteTag();
    });
}

bool plainPread(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    unsigned char block[128];
    const bool ok = ::fstat(fd, &st) == 0 && st.st_size > 128 &&
                    ::pread(fd, block, sizeof block, st.st_size - 128) == 128 && std::memcmp(block, "TAG", 3) == 0;
    ::close(fd);
    return ok;
}

} // namespace

int main()
{
    char pattern[] = "/tmp/bench-fennick-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string folder = pattern;
    // The library's record of writes in progress lives with the files.
    ::setenv("XDG_STATE_HOME", folder.c_str(), 1);
    const auto paths = makeFiles(folder, kAudioBytes);
    const auto pathsAcross = makeFiles(folder, kAudioBytesAcross);

    rate(paths, plainPread); // warms the page cache for every contender alike
    const double baseline = rate(paths, plainPread);
    const double fresh = rate(paths, [](const std::string& path) {
        fennick::FileHandler handler;
        handler.setFileName(path);
        return handler.ReadTag() != fennick::ID3Unknown;
    });
    fennick::FileHandler shared;
    const double reused = rate(paths, [&shared](const std::string& path) {
        shared.setFileName(path);
        return shared.ReadTag() != fennick::ID3Unknown;
    });

    std::printf("ID3v1 read of %d files (best of %d rounds)\n", kFiles, kRounds);
    std::printf("  %-34s %10.0f files/s\n", "plain pread of the last 128 bytes", baseline);
    std::printf("  %-34s %10.0f files/s  %.2f of pread\n", "ReadTag, new FileHandler per file", fresh,
                fresh / baseline);
    std::printf("  %-34s %10.0f files/s  %.2f of pread\n", "ReadTag, one FileHandler", reused, reused / baseline);
    std::printf("  target: at least 0.50 of pread -> %s\n", fresh / baseline >= 0.5 ? "met" : "NOT met");

    const double within = writeRate(paths);
    const double across = writeRate(pathsAcross);
    std::printf("ID3v1 write over the block of %d files (best of %d rounds)\n", kFiles, kRounds);
    std::printf("  %-34s %10.0f files/s\n", "WriteTag, block within one page", within);
    std::printf("  %-34s %10.0f files/s  %.2f of within\n", "WriteTag, block across two pages", across,
                across / within);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
