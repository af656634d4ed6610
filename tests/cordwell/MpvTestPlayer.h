#pragma once

#include <cordwell/MpvLink.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// A real mpv for tests: no sound, no user configuration, its socket in the test's own folder.
inline cordwell::MpvLink::Options silentMpv(const QString& runtimeFolder)
{
    cordwell::MpvLink::Options options;
    options.program = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    options.extraArguments = {QStringLiteral("--ao=null"), QStringLiteral("--no-config")};
    options.runtimeFolder = runtimeFolder;
    // A machine under load may take seconds to start the player or to open a file; both waits end on the
    // player's own event, so a generous bound costs nothing when the player is quick.
    options.startTimeoutMs = 30000;
    options.loadTimeoutMs = 30000;
    return options;
}

// Arguments for an audio output that cannot open on any machine: it would write to a folder that does not
// exist. The player then gives up each file it plays, as on a machine without a sound card.
inline QStringList unopenableAudioOutput(const QString& folder)
{
    return {QStringLiteral("--ao=pcm"), QStringLiteral("--ao-pcm-file=") + folder + QStringLiteral("/missing/out.wav")};
}

// The process lives and is no zombie: a zombie has ended, only its parent has not looked yet.
inline bool processRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close >= 0 && close + 2 < line.size() && line[close + 2] != 'Z';
}
