// The M3U reader on an arbitrary file; whatever it reads must save and read back as the same entries.
#include "FuzzFile.h"

#include "core/AppPaths.h"
#include "core/basUtilities.h"
#include "media/PlayList.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // Failures are logged beside the settings: keep that in the private folder.
    AppPaths::setProgramFolder(QString::fromStdString(FuzzFile::folder()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile::remove(basUtilities::ErrorLogFile());
    FuzzFile::write(data, size);
    const QString input = QString::fromStdString(FuzzFile::path());

    PlayList playlist;
    playlist.Initialize(input);
    playlist.Add(QStringLiteral("/kept.mp3"));
    if (!playlist.Read()) {
        // A refused file costs no entries.
        if (playlist.Count() != 1 || playlist.Entry(1) != QStringLiteral("/kept.mp3"))
            std::abort();
        return 0;
    }

    // Saved beside the input, so that bare names come back to the same folder.
    const QString copy = QString::fromStdString(FuzzFile::folder() + "/copy.m3u");
    PlayList out;
    out.Initialize(copy);
    for (const QString& entry : playlist)
        out.Add(entry);
    if (!out.Save()) {
        // Only a name with a line break in it, or one longer than the reader takes, may be refused.
        for (const QString& entry : playlist)
            if (entry.contains(QLatin1Char('\r')) || entry.contains(QLatin1Char('\n')) ||
                entry.toUtf8().size() > PlayList::MaxLineBytes)
                return 0;
        std::fprintf(stderr, "save failed: %s\n", qPrintable(out.LastError().Stream()));
        std::abort();
    }
    PlayList back;
    back.Initialize(copy);
    if (!back.Read() || back.NewEnum() != playlist.NewEnum()) {
        std::fprintf(stderr, "round trip differs: %s\n", qPrintable(back.LastError().Stream()));
        for (const QString& entry : playlist)
            std::fprintf(stderr, "read:  %s\n", entry.toUtf8().toHex(' ').constData());
        for (const QString& entry : back)
            std::fprintf(stderr, "again: %s\n", entry.toUtf8().toHex(' ').constData());
        std::abort();
    }
    return 0;
}
