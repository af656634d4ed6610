#include "BatchFixture.h"
#include "batch/ucBatch.h"
#include "batch/ucFormatEditor.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "shell/KeyedTree.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"

#include <QFileInfo>
#include <QPointer>

namespace {

using BatchInMainWindow = BatchFixture;

TEST_F(BatchInMainWindow, TheHiddenBatchPageSharesTheFormatEditorsListAndIsNeverRegistered)
{
    auto* editor = new ucFormatEditor;
    editor->setObjectName(QStringLiteral("ucFormatEditor"));
    auto* batch = new ucBatch;
    batch->setObjectName(QStringLiteral("Batch"));
    auto* info = new ucAppInfo;
    info->setObjectName(QStringLiteral("ucAppInfo"));
    QPointer<ucBatch> page(batch);
    auto* frame = new frmFrame({editor, batch, info});
    frame->load();

    EXPECT_TRUE(batch->BackgroundProcessing());
    ASSERT_NE(editor->tagFormats(), nullptr);
    EXPECT_EQ(batch->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->count(), editor->tagFormats()->Count());
    // One list: a format the editor adds reaches the batch page's box.
    auto format = std::make_shared<TagFormat>();
    format->Add(modTagFormat::CreateTitleItem().get());
    editor->tagFormats()->Add(format);
    editor->tagFormats()->Notify();
    EXPECT_EQ(batch->findChild<QComboBox*>(QStringLiteral("cmbFormat"))->count(), editor->tagFormats()->Count());
    EXPECT_EQ(editor->tagFormats()->Count(), 4);
    auto* tree = frame->findChild<KeyedTree*>();
    ASSERT_NE(tree, nullptr);
    EXPECT_NE(tree->node(QStringLiteral("ucFormatEditor")), nullptr);
    EXPECT_EQ(tree->node(QStringLiteral("ucBatch")), nullptr);
    EXPECT_FALSE(batch->isVisible());

    frame->unload();
    EXPECT_TRUE(QFileInfo::exists(ucBatch::SettingsFileName()));
    delete frame;
    EXPECT_TRUE(page.isNull());
    EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(", ").toStdString();
}

} // namespace
