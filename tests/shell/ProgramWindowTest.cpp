/*
 * Starts the program with a window place saved on a large screen, lets it open on a small
 * offscreen one, ends it with SIGTERM and reads back the place it saved. The settings files and
 * the screen description must be written before the start, because the program reads them while
 * starting. The saved place, converted back to pixels, has to lie inside the small screen and
 * nearly fill it.
 */
#include "ProgramCopy.h"
#include "ShellTestSupport.h"
#include "core/XMLIniFile.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

TEST(ProgramWindow, AWindowSavedOnALargerScreenComesBackWholeOnASmallerOne)
{
    ProgramCopy copy;
    if (!copy.make())
        GTEST_SKIP() << "the program is not built";
    // What a 1920x1080 screen kept, with the option that keeps the place: 1920x1080 at 1000,600 (in twips).
    writeFile(copy.file(QStringLiteral("Settings_frmFrame.xml")),
              settingsDocument(QStringLiteral("<Section name=\"Size\"><Width>28800</Width><Height>16200</Height>"
                                              "</Section><Section name=\"Pos\"><Left>15000</Left><Top>9000</Top>"
                                              "</Section>"))
                  .toUtf8());
    writeFile(copy.file(QStringLiteral("Settings_ucAppInfo.xml")),
              settingsDocument(QStringLiteral("<Section name=\"Settings\"><SaveMainWndPos>1</SaveMainWndPos>"
                                              "</Section>"))
                  .toUtf8());
    // A 1024x768 screen.
    const QString screen = copy.file(QStringLiteral("screen.json"));
    writeFile(screen, QByteArray("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": 1024, "
                                 "\"height\": 768, \"logicalDpi\": 96}]}"));
    QProcessEnvironment environment = copy.environment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + screen);
    QProcess program;
    copy.start(program, environment);
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(ProgramCopy::waitUntilCatching(program, SIGTERM));
    // Leaving writes the place the window had.
    program.terminate();
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);

    XMLIniFile document;
    document.Initialize(copy.file(QStringLiteral("Settings_frmFrame.xml")));
    const auto value = [&](const char* section, const char* key) {
        return document.getSectionValue(QLatin1String(section), QLatin1String(key), QStringLiteral("-1")).toInt();
    };
    // Twips become pixels at 15 to 1, as 28800 / 15 = 1920 for the width written above. A missing
    // key gives -1, which divides to 0, so a missing width or height fails the lower bounds below.
    const QRect place(value("Pos", "Left") / 15, value("Pos", "Top") / 15, value("Size", "Width") / 15,
                      value("Size", "Height") / 15);
    EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(place))
        << place.x() << "," << place.y() << " " << place.width() << "x" << place.height();
    // As large as the screen has room for.
    EXPECT_GE(place.width(), 1000);
    // The two bounds allow 24 of the 1024 pixels in width and 28 of the 768 in height to stay
    // unused.
    EXPECT_GE(place.height(), 740);
}
