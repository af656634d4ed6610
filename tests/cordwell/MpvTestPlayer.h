#pragma once

#include <cordwell/MpvLink.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <csignal>
#include <sys/types.h>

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

// Stops the process and waits until each of its threads has stopped: until then one may still answer. A stopped
// player is one that does not answer, as a hung or very slow one.
inline bool stopProcess(pid_t pid)
{
    ::kill(pid, SIGSTOP);
    const auto stopped = [pid] {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks + QLatin1Char('/') + task + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close < 0 || close + 2 >= line.size() || line[close + 2] != 'T')
                return false;
        }
        return true;
    };
    const QDeadlineTimer deadline(5000);
    while (!stopped()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
