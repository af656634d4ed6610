/*
 * Checks how the About box finds the system information program in the registry and starts it.
 * Each test sets up a RegistryScope before it makes the box and writes into the scope's store,
 * which is where the box then reads. The first test covers single reads through GetKeyValue. The
 * second walks StartSysInfo from no usable program, to one found through a folder, to a full path
 * that wins over the folder, and checks the recorded shell calls and prompts after each step.
 */
#include "RecordingShell.h"
#include "RegistryScope.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "platform/MemoryRegistry.h"
#include "shell/frmAbout.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QString MsInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO");
const QString LocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location");

// Stores text as UTF-8 bytes with a closing zero. A failed ASSERT leaves only this helper, so the
// calling test goes on and fails at its own checks.
void putText(MemoryRegistry& store, const QString& key, const QString& name, const QString& text)
{
    ASSERT_TRUE(store.createKey(Registry::LocalMachine, key));
    ASSERT_TRUE(store.setValue(Registry::LocalMachine, key, name, Registry::Sz, text.toUtf8() + '\0'));
}

TEST(frmAboutSysInfo, GetKeyValueReadsTextAndNumbersOfTheMachineRoot)
{
    RegistryScope scope;
    frmAbout box;
    putText(scope.store, MsInfoKey, QStringLiteral("PATH"), QStringLiteral("/opt/msinfo"));
    // The number is stored with its lowest byte first: 00 01 00 00 is 0x100, which must read as
    // the text 256. The length is passed because the first byte is zero and would otherwise end
    // the array at once.
    ASSERT_TRUE(scope.store.setValue(Registry::LocalMachine, MsInfoKey, QStringLiteral("Count"), Registry::Dword,
                                     QByteArray("\x00\x01\x00\x00", 4)));
    ASSERT_TRUE(scope.store.setValue(Registry::LocalMachine, MsInfoKey, QStringLiteral("Blob"), Registry::Binary,
                                     QByteArray("\x01\x02", 2)));
    const int32_t root = int32_t(Registry::LocalMachine);
    QString value;
    EXPECT_TRUE(box.GetKeyValue(root, MsInfoKey, QStringLiteral("PATH"), value));
    EXPECT_EQ(value, QStringLiteral("/opt/msinfo"));
    EXPECT_TRUE(box.GetKeyValue(root, MsInfoKey, QStringLiteral("Count"), value));
    EXPECT_EQ(value, QStringLiteral("256"));
    EXPECT_TRUE(box.GetKeyValue(root, MsInfoKey, QStringLiteral("Blob"), value));
    EXPECT_EQ(value, QStringLiteral("256")); // another kind leaves it alone

    // 1100 characters are more than a read accepts, so this value must fail just as a missing one
    // does. Starting from "old" shows that a failed read empties the variable, unlike the binary
    // value above.
    putText(scope.store, MsInfoKey, QStringLiteral("Long"), QString(1100, QLatin1Char('x')));
    for (const QString& name : {QStringLiteral("Missing"), QStringLiteral("Long")}) {
        value = QStringLiteral("old");
        EXPECT_FALSE(box.GetKeyValue(root, MsInfoKey, name, value));
        EXPECT_EQ(value, QString());
    }
    value = QStringLiteral("old");
    EXPECT_FALSE(box.GetKeyValue(root, QStringLiteral("SOFTWARE\\Nowhere"), QStringLiteral("PATH"), value));
    EXPECT_EQ(value, QString());
}

TEST(frmAboutSysInfo, StartsTheRegisteredProgramOrSaysThereIsNone)
{
    RegistryScope scope;
    RecordingShell shell;
    ScriptedPrompt prompts;
    frmAbout box;

    // The folder of the second value counts only when the program is in it.
    TempDir dir;
    putText(scope.store, LocationKey, QStringLiteral("MSINFO"), QString::fromStdString(dir.path().string()));
    // One answer for the one message expected; the later starts must not ask, as the last check of
    // the test confirms.
    prompts.answers.push_back(PromptTypes::Answer::Ok);
    box.StartSysInfo();
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].text, QStringLiteral("System Information Is Unavailable At This Time"));
    EXPECT_TRUE(shell.calls.empty());

    // An empty file is enough, since the folder is only searched for this name and the start is
    // merely recorded.
    QFile program(QString::fromStdString(dir.file("MSINFO32.EXE")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    box.StartSysInfo();
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].arguments, QStringList{program.fileName()});

    // Both values are registered now and PATH wins. The test never creates this file, so PATH is
    // taken without the check that the folder gets.
    putText(scope.store, MsInfoKey, QStringLiteral("PATH"), QStringLiteral("/opt/msinfo"));
    box.StartSysInfo();
    ASSERT_EQ(shell.calls.size(), 2u);
    EXPECT_EQ(shell.calls[1].operation, QStringLiteral("startDetached"));
    EXPECT_EQ(shell.calls[1].arguments, QStringList{QStringLiteral("/opt/msinfo")});
    EXPECT_EQ(prompts.requests.size(), 1u);
}

} // namespace
