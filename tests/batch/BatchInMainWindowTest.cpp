/*
 * Runs the format editor, the batch page and the tag editor inside a real main window and checks
 * that they work on one list of tag formats. The pages are built idle, handed to the frame
 * together and started by load(); a format added to the editor's list and announced with Notify
 * must then show up in the combo boxes of the other two. The batch page stays out of the tree and
 * invisible throughout, and its settings file must exist after unload(), before the frame is
 * deleted.
 */
#include "BatchFixture.h"
#include "batch/ucBatch.h"
#include "batch/ucFormatEditor.h"
#include "editor/ucTagEditor.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "shell/KeyedTree.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"

#include <QFileInfo>
#include <QPointer>
#include <QSignalSpy>

namespace {

using BatchInMainWindow = BatchFixture;

TEST_F(BatchInMainWindow, TheHiddenBatchPageSharesTheFormatEditorsListAndIsNeverRegistered)
{
    // The pages as the program makes them: they start when the window has connected them.
    auto* editor = new ucFormatEditor(nullptr, PageStart::OnStart);
    editor->setObjectName(QStringLiteral("ucFormatEditor"));
    auto* batch = new ucBatch(nullptr, PageStart::OnStart);
    batch->setObjectName(QStringLiteral("Batch"));
    auto* tagEditor = new ucTagEditor(nullptr, PageStart::OnStart);
    auto* info = new ucAppInfo;
    info->setObjectName(QStringLiteral("ucAppInfo"));
    QPointer<ucBatch> page(batch);
    auto* frame = new frmFrame({editor, batch, tagEditor, info});
    // The spy is attached before load(), because the texts checked below are sent while the pages
    // start.
    QSignalSpy startScreen(frame, &frmFrame::ShowStartupMessage);
    frame->load();

    // What the format editor announces while it starts reaches the start screen, in its order.
    QStringList texts;
    for (const QList<QVariant>& message : startScreen)
        texts << message.at(0).toString();
    const qsizetype loading = texts.indexOf(QStringLiteral("Format Editor: Loading settings..."));
    // indexOf gives -1 for a missing text, and 0 would leave no entry for loading - 1 to reach, so
    // at least 1 is needed.
    ASSERT_GE(loading, 1) << texts.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(texts.at(loading - 1), QStringLiteral("Format Editor: Initializing..."));
    EXPECT_EQ(texts.at(loading + 1), QString());

    EXPECT_TRUE(batch->BackgroundProcessing());
    ASSERT_NE(editor->tagFormats(), nullptr);
    EXPECT_EQ(batch->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->count(), editor->tagFormats()->Count());
    // One list: a format the editor adds reaches the batch page's box.
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTitleItem().get());
    editor->tagFormats()->Add(format);
    editor->tagFormats()->Notify();
    EXPECT_EQ(batch->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->count(), editor->tagFormats()->Count());
    EXPECT_EQ(tagEditor->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->count(), editor->tagFormats()->Count());
    // Three formats from the start plus the one added above.
    EXPECT_EQ(editor->tagFormats()->Count(), 4);
    auto* tree = frame->findChild<KeyedTree*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->node(QStringLiteral("ucFormatEditor")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("ucBatch")), nullptr);
    EXPECT_FALSE(batch->isVisible());

    frame->unload();
    EXPECT_TRUE(QFileInfo::exists(ucBatch::SettingsFileName()));
    // The frame owns its pages, so deleting it must end the batch page too; the QPointer turns
    // null by itself when that happens.
    delete frame;
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

} // namespace
