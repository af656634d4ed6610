// Plays a file through the player library as the program does, prints the id of the player it started
// (0 when it found one running) and waits to be killed. Arguments: the runtime folder, the file, then the
// player's extra arguments.
#include <cordwell/API.h>
#include <cordwell/MpvLink.h>

#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    cordwell::MpvLink::Options options;
    options.program = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    options.runtimeFolder = arguments.at(1);
    options.extraArguments = arguments.mid(3);
    auto link = std::make_shared<cordwell::MpvLink>(options);
    cordwell::API player(link);
    try {
        player.LoadFile(arguments.at(2));
        if (!player.StartCordwellPlay())
            return 1;
    } catch (const cordwell::Error& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    std::printf("%lld\n", static_cast<long long>(link->processId()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
