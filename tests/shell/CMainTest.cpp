/*
 * Runs the whole program start inside the CMain constructor and checks what it leaves behind.
 * Options supply the pages and the random source, and the latter doubles as a probe that reads the
 * start screen while loading is under way. One test follows a successful start, another a page
 * that fails, and the others look at the start screen and the XML parser message on their own. The
 * service register is global, so the tests that start the program reset it before and after.
 */
#include "shell/CMain.h"

#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPages.h"
#include "core/ChangeManager.h"
#include "core/ServiceManager.h"
#include "shell/FrameFunctions.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/frmStartScreen.h"
#include "shell/modMain.h"
#include "shell/ucAppInfo.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {
// Searches the live top-level windows, because CMain does not hand out its start screen. A null
// result is how the tests see that the screen is gone.
frmStartScreen* startScreen()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* screen = qobject_cast<frmStartScreen*>(widget))
            return screen;
    return nullptr;
}

QList<QWidget*> pagesWith(TestPage* extra)
{
    auto* info = new ucAppInfo;
    info->setObjectName(QStringLiteral("ucAppInfo"));
    return {extra, info};
}
} // namespace

TEST(CMain, StartsTheProgramAndMirrorsTheLoadOnTheStartScreen)
{
    // The service register keeps its callers for the program's life; this test's window is its only one.
    g_pServiceManager.reset();
    ProgramFolder folder;
    ScriptedPrompt prompt;
    QStringList mirrored;
    QList<int> bars;
    CMain::Options options;
    // Runs inside the CMain constructor and writes to the lists above by reference. It uses the
    // start screen without a null check, so a draw is valid only while that screen exists.
    options.random = [&] {
        // Each mirrored text draws once, after the text is shown; the bar shows the previous draw.
        mirrored << startScreen()->messageLine()->text();
        bars << startScreen()->progressBar()->value();
        return 0.999;
    };
    options.pages = [] {
        auto* player = new TestPage(QStringLiteral("ucPlayer"), QStringLiteral("Player"), QStringLiteral("1.1.8"));
        player->setObjectName(QStringLiteral("ucPlayer"));
        return pagesWith(player);
    };
    // A QPointer turns null when its window is deleted, so the check after the block proves that
    // the window outlives CMain.
    QPointer<frmFrame> window;
    {
        CMain startup(options);
        ASSERT_TRUE(startup.succeeded());
        window = startup.mainWindow();
        EXPECT_EQ(startScreen(), nullptr);
    }
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(g_pChangeManager && g_pServiceManager && g_pFrameFunctions);
    // The bar lags one draw behind: the first text still finds 0, and the 99 produced by a draw of
    // 0.999 can be seen at the second text at the earliest.
    ASSERT_GE(mirrored.size(), 2);
    EXPECT_EQ(mirrored.first(), QStringLiteral("Loading Modules..."));
    EXPECT_EQ(bars.first(), 0);
    EXPECT_EQ(bars.last(), 99);
    // After start-up nobody mirrors any more.
    const qsizetype seen = mirrored.size();
    window->host()->ShowStatusMessage(QStringLiteral("later"));
    EXPECT_EQ(mirrored.size(), seen);
    EXPECT_TRUE(prompt.requests.empty());
    // The test deletes the window itself, and does so before the service register that holds it as
    // a caller goes away.
    delete window;
    g_pServiceManager.reset();
}

TEST(CMain, StartScreenShowsVersionAndAFullBar)
{
    frmStartScreen screen;
    EXPECT_EQ(screen.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 1.5.1"));
    // A screen created by itself starts with a full bar, whereas the first reading during a
    // program start is 0.
    EXPECT_EQ(screen.progressBar()->value(), screen.progressBar()->maximum());
    EXPECT_EQ(screen.size(), QSize(361, 225));
    // Plain text shows markup characters in a status message literally instead of interpreting
    // them.
    EXPECT_EQ(screen.messageLine()->textFormat(), Qt::PlainText);
}

TEST(CMain, FailureAfterRegistrationEndsTheStartUp)
{
    g_pServiceManager.reset();
    ProgramFolder folder;
    ScriptedPrompt prompt;
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    CMain::Options options;
    options.pages = [] {
        auto* broken = new TestPage(QStringLiteral("ucPlayer"), QStringLiteral("Player"), QStringLiteral("1.1.8"));
        broken->setObjectName(QStringLiteral("ucPlayer"));
        // This page makes the start fail midway; the answer queued above serves the error message
        // that follows.
        broken->setBaseNodeThrows = true;
        return pagesWith(broken);
    };
    CMain startup(options);
    EXPECT_FALSE(startup.succeeded());
    EXPECT_EQ(startup.mainWindow(), nullptr);
    EXPECT_EQ(startScreen(), nullptr);
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("CMain::Class_Initialize")));
    // One prompt and one log entry: the failure must not be reported again on its way out.
    EXPECT_EQ(errorLogText().count(QStringLiteral("CMain::Class_Initialize")), 1);
    g_pServiceManager.reset();
}

TEST(CMain, MissingXmlParserShowsItsTwoLinesAndNoWindow)
{
    ScriptedPrompt prompt;
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    modMain::setXmlProbe([] { return false; });
    EXPECT_TRUE(modMain::reportXmlParserFailure());
    // The probe outlives the call, so it is put back before the first ASSERT, which could leave
    // the test early and pass the failing probe on to later tests.
    modMain::setXmlProbe({});
    ASSERT_EQ(prompt.requests.size(), 1u);
    const QStringList lines = prompt.requests[0].text.split(QStringLiteral("\r\n"));
    EXPECT_EQ(lines.value(0), QStringLiteral("The initialization of the MSXML3 component failed."));
    EXPECT_EQ(lines.value(1),
              QStringLiteral("Please make sure that the Microsoft XML Parser 3 (MSXML3) is installed and working."));
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Critical);
    EXPECT_FALSE(modMain::reportXmlParserFailure());
    EXPECT_EQ(prompt.requests.size(), 1u);
}
