/*
 * Runs the playlist editor inside a real main frame rather than on its own. The frame is built
 * from the editor and the info page, loaded and shown; the test then drives the editor directly
 * and reads the outcome back from the frame's labels DATA_GIVEN and MSGText. The program folder
 * and the global change manager are set before the page is created and put back once the frame is
 * gone.
 */
#include "player/ucPlaylistEditor.h"

#include "ScriptedPrompt.h"
#include "TempDir.h"
#include "core/AppPaths.h"
#include "core/AudioFile.h"
#include "core/ChangeManager.h"
#include "shell/KeyedTree.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"

#include <QApplication>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <gtest/gtest.h>

// The main window registers the page like every module and shows its two status events.
TEST(PlaylistEditorHost, TheMainWindowRegistersThePageAndShowsItsStatus)
{
    TempDir dir;
    AppPaths::setProgramFolder(QString::fromStdString(dir.path().string()));
    ScriptedPrompt prompt;
    g_pChangeManager = std::make_unique<ChangeManager>();

    auto* editor = new ucPlaylistEditor;
    editor->setObjectName(QStringLiteral("ucPlaylistEditor"));
    auto* info = new ucAppInfo;
    info->setObjectName(QStringLiteral("ucAppInfo"));
    // QPointer turns null when the frame is destroyed elsewhere, so the delete at the end could
    // not hit a dead object.
    QPointer<frmFrame> frame = new frmFrame({editor, info});
    frame->load();
    frame->show();
    QApplication::processEvents();
    const auto panel = [&](const char* name) { return frame->findChild<QLabel*>(QLatin1String(name))->text(); };

    auto* tree = frame->findChild<KeyedTree*>(QStringLiteral("trvApplications"));
    ASSERT_NE(tree->node(QStringLiteral("ucPlaylistEditor")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("ucPlaylistEditor"))->text(0), QStringLiteral("Playlist Editor"));

    ASSERT_TRUE(frame->host()->ShowFrame(QStringLiteral("ucPlaylistEditor")));
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(panel("DATA_GIVEN"), QStringLiteral("0"));

    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(QStringLiteral("/m/<b>a</b>.mp3")), QUrl::fromLocalFile(QStringLiteral("/m/b.mp3"))});
    editor->OLEDragDrop(&data);
    EXPECT_EQ(panel("DATA_GIVEN"), QStringLiteral("2"));
    editor->tbrMain_ButtonClick(QStringLiteral("tbrDelete"));
    EXPECT_EQ(panel("MSGText"), QStringLiteral("No saved Playlist. Please open a Playlist first."));
    EXPECT_EQ(frame->findChild<QLabel*>(QStringLiteral("MSGText"))->textFormat(), Qt::PlainText);

    // Ending the pages leaves the shared current audio file unregistered.
    const std::shared_ptr<AudioFile> shared = editor->CurrentAudioFile();
    // The local shared_ptr keeps the audio file alive past the end of the pages, so it can still
    // be looked up afterwards.
    ASSERT_TRUE(g_pChangeManager->Exists(shared));
    frame->host()->terminatePages();
    EXPECT_FALSE(g_pChangeManager->Exists(shared));
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(QLatin1Char('\n')).toStdString();

    // The frame goes first and the manager with which its page registered goes after it.
    delete frame;
    g_pChangeManager.reset();
    AppPaths::setProgramFolder(QString());
}
