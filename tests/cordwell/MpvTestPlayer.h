#pragma once

#include <cordwell/MpvLink.h>

#include <QFile>
#include <QStandardPaths>
#include <QString>

// A real mpv for tests: no sound, no user configuration, its socket in the test's own folder.
inline cordwell::MpvLink::Options silentMpv(const QString& runtimeFolder)
{
    cordwell::MpvLink::Options options;
    options.program = QStandardPaths::findExecutable(QStringLiteral("mpv"));
    options.extraArguments = {QStringLiteral("--ao=null"), QStringLiteral("--no-config")};
    options.runtimeFolder = runtimeFolder;
    return options;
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
