#include "ProgramCopy.h"

#include "MpvTestPlayer.h"
#include "TempDir.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <string>

// Run by the test below in a process of its own: starts the program as every test does, says which process
// it is, and waits until its input closes.
TEST(ProgramCopy, DISABLED_StartsTheProgramAndWaits)
{
    ProgramCopy copy;
    if (!copy.make())
        GTEST_SKIP() << "the program is not built";
    QProcess program;
    // Its output goes where no reader can go away: a write to a pipe of this process would end it after this
    // one was killed, whether or not it ends with the test.
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    copy.start(program, copy.environment());
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(ProgramCopy::waitUntilCatching(program, SIGTERM));
    std::cout << "program " << program.processId() << std::endl;
    std::string line;
    std::getline(std::cin, line);
    program.kill();
    program.waitForFinished(5000);
}

TEST(ProgramCopy, AProgramATestStartedEndsWhenTheTestIsKilled)
{
    if (!ProgramCopy().make())
        GTEST_SKIP() << "the program is not built";
    // The killed test leaves its copy in this folder, which this one removes.
    TempDir temporary;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temporary.path().string()));
    QProcess test;
    test.setProcessEnvironment(environment);
    test.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_filter=ProgramCopy.DISABLED_StartsTheProgramAndWaits"),
                QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(test.waitForStarted(5000));
    qint64 program = 0;
    QByteArray output;
    while (program == 0 && test.waitForReadyRead(30000)) {
        output += test.readAllStandardOutput();
        const qsizetype at = output.indexOf("\nprogram ");
        const qsizetype end = at >= 0 ? output.indexOf('\n', at + 1) : -1;
        if (end >= 0)
            program = output.mid(at + 9, end - at - 9).toLongLong();
    }
    ASSERT_GT(program, 0) << output.toStdString();
    ASSERT_TRUE(processRunning(program));

    ::kill(static_cast<pid_t>(test.processId()), SIGKILL);
    ASSERT_TRUE(test.waitForFinished(5000));
    EXPECT_TRUE(QTest::qWaitFor([program] { return !processRunning(program); }, 10000));
    if (processRunning(program))
        ::kill(static_cast<pid_t>(program), SIGKILL);
}
