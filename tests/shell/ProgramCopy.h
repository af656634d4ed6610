#pragma once

#include "TempDir.h"
#include "shell/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

// A copy of the built program with its libraries in a folder of its own: its settings land beside it and its
// lock is its own, so a test may run beside itself (its own case and the whole test executable), which a
// build's program, sharing one lock with every run of it, may not.
class ProgramCopy {
public:
    // False (with the test skipped by the caller) when the program is not built.
    bool make()
    {
        const QDir built(QCoreApplication::applicationDirPath());
        if (!built.exists(QStringLiteral("tunewright")))
            return false;
        for (const QString& name :
             built.entryList({QStringLiteral("tunewright"), QStringLiteral("lib*.so*")}, QDir::Files)) {
            if (!QFile::copy(built.filePath(name), file(name))) {
                ADD_FAILURE() << "cannot copy " << name.toStdString();
                return false;
            }
        }
        return true;
    }

    QString folder() const { return QString::fromStdString(m_folder.path().string()); }
    QString file(const QString& name) const { return folder() + QLatin1Char('/') + name; }
    QString program() const { return file(QStringLiteral("tunewright")); }
    // The copy's socket, found as the program finds it.
    QString socket() const
    {
        return SingleInstance::defaultFolder() + QLatin1Char('/') + SingleInstance::lockName(folder()) +
               QStringLiteral(".sock");
    }

    // A user's session for the copy: home and configuration of the test's own, off screen, and no outside
    // player on the path (one started by the player page would outlive a killed program).
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = QString::fromStdString(m_home.path().string());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
        environment.insert(QStringLiteral("PATH"), home);
        return environment;
    }

    // In a child about to run the program: it ends with `test`, the process that started it. A change of user
    // clears the request, so it comes after one.
    static void endWith(pid_t test)
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have ended before the signal was asked for.
        if (::getppid() != test)
            ::_exit(127);
    }

    // Starts the copy in `process` with `environment`. The program ends with the thread that starts it, so a
    // test that is killed leaves no program behind.
    void start(QProcess& process, const QProcessEnvironment& environment) const
    {
        process.setProcessEnvironment(environment);
        const pid_t test = ::getpid();
        process.setChildProcessModifier([test] { endWith(test); });
        process.start(program(), {});
    }

    // True once a program of this copy listens on its socket.
    bool listening() const
    {
        QLocalSocket probe;
        probe.connectToServer(socket());
        return probe.waitForConnected(100);
    }
    bool waitUntilListening(int ms = 20000) const
    {
        return QTest::qWaitFor([this] { return listening(); }, ms);
    }

    // True once the program catches the signal: its window is up and a signal leaves as File > Exit does.
    static bool catches(const QProcess& program, int signalNumber)
    {
        QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
        if (!status.open(QIODevice::ReadOnly))
            return false;
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (line.startsWith("SigCgt:"))
                return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (signalNumber - 1)) & 1U;
        }
        return false;
    }
    static bool waitUntilCatching(const QProcess& program, int signalNumber, int ms = 20000)
    {
        return QTest::qWaitFor([&] { return catches(program, signalNumber); }, ms);
    }

private:
    TempDir m_folder;
    TempDir m_home;
};
