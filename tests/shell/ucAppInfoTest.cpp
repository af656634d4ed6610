/*
 * Covers the about page: its option for saving the main window position, the home page link, the
 * facts it shows, its answers as a module, its signals and its layout. The option is loaded from
 * Settings_ucAppInfo.xml in the program folder and written back by Terminate() or the exit button.
 * The page is given no path, so each test sets up ProgramFolder first, then the scripted prompt,
 * and creates the page last. Helpers read and write the settings document directly, which lets the
 * tests compare the file with the page's state.
 */
#include "shell/ucAppInfo.h"

#include "RaisedError.h"
#include "RecordingShell.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "core/XMLIniFile.h"
#include "core/basUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {
QString storedFlag(const ProgramFolder& folder)
{
    XMLIniFile document;
    document.Initialize(folder.file(QStringLiteral("Settings_ucAppInfo.xml")));
    return document.getSectionValue(QStringLiteral("Settings"), QStringLiteral("SaveMainWndPos"),
                                    QStringLiteral("<none>"));
}

// The value is pasted into the XML as it stands, so it must not contain markup characters.
void storeFlag(const ProgramFolder& folder, const QString& value)
{
    folder.write(QStringLiteral("Settings_ucAppInfo.xml"),
                 settingsDocument(QStringLiteral("<Section name=\"Settings\"><SaveMainWndPos>") + value +
                                  QStringLiteral("</SaveMainWndPos></Section>")));
}

QString linkText(const ucAppInfo& page)
{
    return page.findChild<QLabel*>(QStringLiteral("lblHomepage"))->text();
}
} // namespace

TEST(ucAppInfo, WithoutSettingsTheOptionIsOffAndTheEndWritesZero)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    ucAppInfo page;
    page.show();
    EXPECT_FALSE(page.SaveMainWindowPos());
    EXPECT_FALSE(page.findChild<QCheckBox*>(QStringLiteral("chkSaveWindowPos"))->isChecked());
    // The end writes the option even though nobody touched it, so the file then holds "0" where it
    // had no value before.
    page.Terminate();
    EXPECT_EQ(storedFlag(folder), QStringLiteral("0"));
    // A missing settings document is a normal start and is not reported.
    EXPECT_TRUE(prompt.requests.empty());
}

TEST(ucAppInfo, StoredValueSetsTheOptionOnlyForOne)
{
    const struct {
        const char* stored;
        // Only "1" ticks the box. 2 and -1 are not zero, yet they count as off.
        bool ticked;
    } cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        // A new folder for each case keeps the previous case's document from being read.
        ProgramFolder folder;
        ScriptedPrompt prompt;
        storeFlag(folder, QString::fromLatin1(c.stored));
        ucAppInfo page;
        page.show();
        EXPECT_EQ(page.SaveMainWindowPos(), c.ticked);
        EXPECT_EQ(page.findChild<QCheckBox*>(QStringLiteral("chkSaveWindowPos"))->isChecked(), c.ticked);
        // Numbers other than 0 and 1 still load, so they cause no message, unlike the text value
        // in the next test.
        EXPECT_TRUE(prompt.requests.empty());
    }
}

// An unreadable value leaves the option off; the document is kept aside and told once, and the end writes the
// page's own.
TEST(ucAppInfo, AnUnreadableValueLeavesTheOptionOffAndTheDocumentKept)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    // Queued before the page exists, because the message already comes up before the page is
    // shown.
    prompt.answers.push_back(PromptTypes::Answer::Ok);
    storeFlag(folder, QStringLiteral("abc"));
    // Taken before the page runs, to compare with the copy that is set aside.
    const QString original = folder.read(QStringLiteral("Settings_ucAppInfo.xml"));
    ucAppInfo page;
    EXPECT_FALSE(page.SaveMainWindowPos());
    ASSERT_EQ(prompt.requests.size(), 1u);
    EXPECT_TRUE(prompt.requests[0].text.contains(QStringLiteral("the value Settings/SaveMainWndPos does not load")))
        << prompt.requests[0].text.toStdString();
    EXPECT_EQ(prompt.requests[0].icon, PromptTypes::Icon::Exclamation);
    // Splitting at CR LF leaves an empty piece after the last line; skipping empty parts makes one
    // logged failure count as one.
    const QStringList lines = errorLogText().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("ucAppInfo::readSettings")));
    // The end of the copy's name is matched by a wildcard, so the test does not depend on it.
    const QStringList kept = QDir(folder.path()).entryList({QStringLiteral("Settings_ucAppInfo.xml.broken-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(folder.read(kept[0]), original);
    page.Terminate();
    EXPECT_EQ(storedFlag(folder), QStringLiteral("0"));
    // Still one request: writing the page's own value over the unreadable one brings no second
    // message.
    EXPECT_EQ(prompt.requests.size(), 1u);
}

// The caption is the description if there is one, otherwise the address, and "none" when both are
// missing. The click always uses the address, whatever the caption says.
TEST(ucAppInfo, HomePageCaptionFollowsAddressAndDescription)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    // Records the calls to the shell, so the click further down can be checked by its operation
    // and arguments.
    RecordingShell shell;
    ucAppInfo page;
    EXPECT_EQ(linkText(page), QStringLiteral("none"));
    // Before the host sets an address a click opens nothing.
    QTest::mouseClick(page.findChild<QLabel*>(QStringLiteral("lblHomepage")), Qt::LeftButton);
    EXPECT_TRUE(shell.calls.empty());

    page.setHomePageURL(QStringLiteral("http://a"));
    EXPECT_EQ(linkText(page), QStringLiteral("http://a"));
    // An empty description counts as none, so the address stays visible.
    page.setHomePageDescription(QString());
    EXPECT_EQ(linkText(page), QStringLiteral("http://a"));
    page.setHomePageDescription(QStringLiteral("<b>Our site</b>"));
    // Changing the address leaves the description on show; only the target of the click moves to
    // the new address.
    page.setHomePageURL(QStringLiteral("http://b"));
    EXPECT_EQ(linkText(page), QStringLiteral("<b>Our site</b>"));
    // Plain text keeps the tags in the description visible as characters instead of being
    // rendered.
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblHomepage"))->textFormat(), Qt::PlainText);

    QTest::mouseClick(page.findChild<QLabel*>(QStringLiteral("lblHomepage")), Qt::LeftButton);
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].operation, QStringLiteral("openUrl"));
    EXPECT_EQ(shell.calls[0].arguments, QStringList{QStringLiteral("http://b")});
}

TEST(ucAppInfo, ShowsTheProgramsFacts)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    ucAppInfo page;
    page.AddInformation(QStringLiteral("Player: 1.1.8"));
    page.AddInformation(QStringLiteral("About Frame: 1.0.1"));
    page.show();
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Tunewright"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblProgramVersion"))->text(),
              QStringLiteral("1.5.1 (Golden Release (Build 113))"));
    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("lblDescription"))->text(),
              QStringLiteral("Tunewright helps you to handle MP3-Tags. It supports ID3v1.0 and ID3v1.1 tags. Select an "
                             "Item to the left to access the features of the program."));
    auto* lines = page.findChild<QListWidget*>(QStringLiteral("lstVersionInfo"));
    // Lines stay in the order in which they were added, so index 1 is the second call's text.
    ASSERT_EQ(lines->count(), 2);
    EXPECT_EQ(lines->item(1)->text(), QStringLiteral("About Frame: 1.0.1"));
}

TEST(ucAppInfo, ModuleContractAnswers)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    ucAppInfo page;
    IFrame& frame = page;
    EXPECT_EQ(frame.AppTitle(), QStringLiteral("About Frame"));
    EXPECT_EQ(frame.AppNodeText(), QStringLiteral("Tunewright"));
    EXPECT_EQ(frame.Version(), QStringLiteral("1.0.1"));
    EXPECT_EQ(frame.Key(), QStringLiteral("ucAppInfo"));
    EXPECT_EQ(frame.AppImageKey(), QStringLiteral("ucAppInfo"));
    EXPECT_TRUE(frame.IsInfoFrame());
    EXPECT_TRUE(frame.HasImage());
    EXPECT_TRUE(frame.SupportsResize());
    EXPECT_FALSE(frame.HasToolbar());
    // Members the page does not support. Each one, setters included, has to raise NotImplemented
    // rather than return a default that a host might take for an answer.
    const std::function<void()> unsupported[] = {
        [&] { (void)frame.ShowInMenu(); },  [&] { (void)frame.AppMenu(); },    [&] { (void)frame.AppIconText(); },
        [&] { (void)frame.BaseNodeKey(); }, [&] { frame.setBaseNodeKey({}); }, [&] { (void)frame.BaseNodeText(); },
        [&] { frame.setBaseNodeText({}); }, [&] { (void)frame.AppToolbar(); },
    };
    for (const auto& call : unsupported)
        EXPECT_EQ(raisedBy(call).Number, ErrorNumbers::NotImplemented);
}

TEST(ucAppInfo, SaveAndExitRaiseTheirEventsAndExitWritesTheOption)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    ucAppInfo page;
    page.show();
    // Both spies are connected before the first click, since a spy records only what is emitted
    // after its creation.
    QSignalSpy save(&page, &ucAppInfo::SaveSetting);
    QSignalSpy exit(&page, &ucAppInfo::ExitApplication);
    page.findChild<QPushButton*>(QStringLiteral("cmdSaveSetting"))->click();
    EXPECT_EQ(save.count(), 1);
    EXPECT_EQ(exit.count(), 0);
    // Ticking alone writes nothing.
    page.findChild<QCheckBox*>(QStringLiteral("chkSaveWindowPos"))->click();
    EXPECT_TRUE(page.SaveMainWindowPos());
    EXPECT_EQ(storedFlag(folder), QStringLiteral("<none>"));
    page.findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    EXPECT_EQ(exit.count(), 1);
    // The exit button writes the option by itself; the test never calls Terminate().
    EXPECT_EQ(storedFlag(folder), QStringLiteral("1"));
}

TEST(ucAppInfo, NoControlCoversAnotherOrItsFrameAtAnySizeFromTheMinimumUp)
{
    ProgramFolder folder;
    ScriptedPrompt prompt;
    ucAppInfo page;
    // Gives the link and the list real content, so the layout is measured with text in place.
    page.setHomePageURL(QStringLiteral("http://www.example.org/tunewright"));
    page.AddInformation(QStringLiteral("Player: 1.1.8"));
    page.show();
    const QSize minimum = page.minimumSize();
    // An empty minimum would make the sizes below meaningless, so the test stops here.
    ASSERT_FALSE(minimum.isEmpty());
    // Covers the minimum itself, one pixel more, growth in one direction only, and a large step in
    // both.
    for (const QSize& grow : {QSize(0, 0), QSize(1, 1), QSize(37, 0), QSize(0, 53), QSize(400, 300)}) {
        page.resize(minimum + grow);
        // Lets pending layout work finish, so the positions measured next belong to the new size.
        QApplication::processEvents();
        const QStringList faults = overlappingControls(page);
        EXPECT_TRUE(faults.isEmpty()) << grow.width() << "x" << grow.height() << ": "
                                      << faults.join(QStringLiteral("; ")).toStdString();
    }
}
