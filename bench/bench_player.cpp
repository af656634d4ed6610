// Times Play through the player library with the real mpv and the program's own time-outs: a file that plays,
// and one whose audio output cannot open, which the user waits for before the failure is shown.
#include "Mp3Fixture.h"
#include "MpvTestPlayer.h"
#include "TempDir.h"

#include <cordwell/API.h>
#include <cordwell/Error.h>
#include <cordwell/MpvLink.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kRounds = 5;

// The best time of a few first Plays, each in a player just started with the file loaded, in milliseconds,
// and what the last one gave.
void measure(const char* name, const QString& runtimeFolder, const QString& song, const QStringList& arguments)
{
    cordwell::MpvLink::Options options;
    options.program = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    options.runtimeFolder = runtimeFolder;
    options.extraArguments = arguments + QStringList{QStringLiteral("--no-config")};
    double best = 1e9;
    const char* result = "";
    for (int round = 0; round < kRounds; ++round) {
        cordwell::API player(std::make_shared<cordwell::MpvLink>(options));
        player.LoadFile(song);
        const auto start = std::chrono::steady_clock::now();
        try {
            result = player.StartCordwellPlay() ? "playing" : "not playing";
        } catch (const cordwell::Error&) {
            result = "failed";
        }
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
        player.KillCordwell();
    }
    std::printf("  %-40s %-12s %9.1f ms\n", name, result, best);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (QStandardPaths::findExecutable(QStringLiteral("mpv")).isEmpty()) {
        std::printf("Play through mpv: skipped, mpv is missing\n");
        return 0;
    }
    TempDir dir;
    Mp3Fixture::Recipe recipe;
    recipe.frames = 400;
    Mp3Fixture::write(dir.file("silence.mp3"), recipe);
    const QString folder = QString::fromStdString(dir.path().string());
    const QString song = QString::fromStdString(dir.file("silence.mp3"));
    std::printf("Play through mpv, the load time-out %d ms (best of %d rounds)\n",
                cordwell::MpvLink::Options{}.loadTimeoutMs, kRounds);
    measure("a file that plays", folder, song, {QStringLiteral("--ao=null")});
    measure("an audio output that cannot open", folder, song, unopenableAudioOutput(folder));
    return 0;
}
