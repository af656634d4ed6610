#include "TagEditorFixture.h"

#include "shell/FrameFunctions.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"

#include <QComboBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <sys/stat.h>

namespace {

using Answer = PromptTypes::Answer;

// The tag editor page in the real main window and its host, over the folder chosen in the tree.
class TagEditorInMainWindow : public TagEditorFixture {
protected:
    TagEditorInMainWindow() { g_pFrameFunctions = std::make_unique<FrameFunctions>(); }
    ~TagEditorInMainWindow() override
    {
        if (frame) {
            frame->unload();
            delete frame;
        }
        g_pFrameFunctions.reset();
    }

    void openWindow()
    {
        QFile settings(settingsFolder() + QStringLiteral("/Settings_frmFrame.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(("<?xml version=\"1.0\"?>\n<Sections><Section name=\"FolderBrowser\"><Path>" + folder() +
                        "</Path></Section></Sections>\n")
                           .toUtf8());
        settings.close();
        page = new ucTagEditor;
        page->setObjectName(QStringLiteral("ucTagEditor"));
        QObject::connect(page, &ucTagEditor::ShowMessage, [this](const QString& text, int severity) {
            messages.append({text, severity});
        });
        info = new ucAppInfo;
        info->setObjectName(QStringLiteral("ucAppInfo"));
        frame = new frmFrame({page, info});
        frame->load();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // The user picks the page in the module tree, then the folder in the folder tree.
    void showPageAndChooseFolder()
    {
        frame->host()->nodeClick(frame->findChild<QTreeWidget*>("trvApplications")
                                     ->findItems(QStringLiteral("ID3v1x Tag Editor"), Qt::MatchRecursive)[0]);
        ASSERT_TRUE(page->isVisible());
        ASSERT_TRUE(page->pageShown());
        ASSERT_EQ(frame->explorer()->Path().chopped(frame->explorer()->Path().endsWith('/') ? 1 : 0), folder());
        emit frame->explorer()->NodeClick();
        ASSERT_GT(list().count(), 0);
    }
    QString statusText() const { return frame->findChild<QLabel*>(QStringLiteral("MSGText"))->text(); }
    QString counterText() const { return frame->findChild<QLabel*>(QStringLiteral("DATA_GIVEN"))->text(); }

    QPointer<frmFrame> frame;
    ucAppInfo* info = nullptr;
};

} // namespace

TEST_F(TagEditorInMainWindow, ClickEditSaveParseAndRemoveThroughTheHost)
{
    const QString first = mp3("Band - 01.First.mp3", tagged("First", 1));
    const QString second = mp3("Band - 02.Second.mp3", untagged());
    openWindow();
    EXPECT_FALSE(page->isVisible());
    EXPECT_TRUE(page->initialized());
    EXPECT_TRUE(prompt.requests.empty());
    showPageAndChooseFolder();
    EXPECT_EQ(list().count(), 2);
    EXPECT_TRUE(counterText().startsWith("2 (")) << counterText().toStdString();

    clickRow(first);
    EXPECT_EQ(field("txtTitle")->text(), "First");
    EXPECT_EQ(statusText(), "ID3 Tag V1.1 found.");

    // Edit, type a title, save: the file holds it and its row shows it.
    const auto before = bytes(first);
    press("tbrEdit");
    QLineEdit* title = field("txtTitle");
    title->selectAll();
    QTest::keyClicks(title, "Renamed Song");
    press("tbrSave");
    EXPECT_EQ(statusText(), "Tag saved.");
    EXPECT_EQ(readBack(first)->Title(), "Renamed Song");
    EXPECT_EQ(row(first)->text(2), "Renamed Song");
    const auto after = bytes(first);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));

    // A read-only file: No keeps it, Yes saves it.
    ::chmod(QFile::encodeName(first).constData(), 0444);
    press("tbrEdit");
    field("txtComment")->setText("Kept?");
    prompt.answers.push_back(Answer::No);
    press("tbrSave");
    EXPECT_EQ(statusText(), "Tag not saved (file is read only).");
    EXPECT_EQ(readBack(first)->Comment(), "Note");
    prompt.answers.push_back(Answer::Yes);
    press("tbrSave");
    EXPECT_EQ(statusText(), "Tag saved.");
    EXPECT_EQ(readBack(first)->Comment(), "Kept?");

    // Fill the untagged file's tag from its name (Ar - Tr.Ti), then save it.
    chooseFormat(2);
    clickRow(second);
    EXPECT_EQ(statusText(), "There's no Tag available.");
    press("tbrEdit");
    press("tbrParse");
    EXPECT_EQ(field("txtArtist")->text(), "Band");
    EXPECT_EQ(field("txtTitle")->text(), "Second");
    press("tbrSave");
    fennick::EID3TagConstants type{};
    const auto parsed = readBack(second, &type);
    EXPECT_EQ(type, fennick::ID3V11);
    EXPECT_EQ(parsed->Track(), 2);
    EXPECT_EQ(parsed->Artist(), "Band");

    // Remove the tag, after the question: the file is its audio bytes again.
    clickRow(first);
    prompt.answers.push_back(Answer::Ok);
    press("tbrRemove");
    EXPECT_EQ(statusText(), "Tag removed.");
    EXPECT_EQ(bytes(first), std::vector<uint8_t>(before.begin(), before.end() - 128));
    EXPECT_EQ(row(first)->text(0), "N");
}

TEST_F(TagEditorInMainWindow, EditServiceBringsThePageToTheFront)
{
    const QString first = mp3("a.mp3", tagged("Alpha"));
    openWindow();
    EXPECT_EQ(frame->host()->SelectedFrameKey(), "ucAppInfo");
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), first);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(frame->host()->SelectedFrameKey(), "ucTagEditor");
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
}

TEST_F(TagEditorInMainWindow, ClosingTheWindowWritesThePageSettings)
{
    openWindow();
    EXPECT_FALSE(page->Busy());
    frame->unload();
    EXPECT_TRUE(QFile::exists(settingsFile()));
    delete frame;
}
