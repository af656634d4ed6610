/*
 * Runs the tag editor page inside the real main window, where the module host shows and hides it,
 * the folder tree feeds its list, and its messages end up in the status bar. openWindow() takes
 * the place of the fixture's open(): it writes the window's settings, builds the page and hands it
 * to the frame. showPageAndChooseFolder() then has to follow before rows can be clicked, except
 * where the edit service brings a file by itself. Several tests turn on one rule: while an edit is
 * open the list stays as it is, and a folder or file asked for meanwhile appears once the edit is
 * saved or cancelled.
 */
#include "TagEditorFixture.h"

#include "shell/FrameFunctions.h"
#include "shell/ModuleHost.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"
#include "widgets/AltChordFilter.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <algorithm>
#include <sys/stat.h>

namespace {

using Answer = PromptTypes::Answer;

// The tag editor page in the real main window and its host, over the folder chosen in the tree.
class TagEditorInMainWindow : public TagEditorFixture {
protected:
    // The base constructor has already made the change and service managers when this runs, so the
    // window's functions come last and are released first.
    TagEditorInMainWindow() { g_pFrameFunctions = std::make_unique<FrameFunctions>(); }
    // Runs before the base destructor, so the window is gone while the managers still exist. Both
    // frame and page are QPointers: a frame deleted by the test is skipped here, and a page
    // deleted along with the frame makes closePage() return at once.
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
        // The folder browser takes its start folder from this file, so it has to be written and
        // closed before the frame loads.
        QFile settings(settingsFolder() + QStringLiteral("/Settings_frmFrame.xml"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write(("<?xml version=\"1.0\"?>\n<Sections><Section name=\"FolderBrowser\"><Path>" + folder() +
                        "</Path></Section></Sections>\n")
                           .toUtf8());
        settings.close();
        page = new ucTagEditor;
        page->setObjectName(QStringLiteral("ucTagEditor"));
        // Connected before the frame loads the page, so that messages from its start are recorded
        // too. The counter signal is not recorded here; these tests read counterText() instead.
        QObject::connect(page, &ucTagEditor::ShowMessage, [this](const QString& text, int severity) {
            messages.append({text, severity});
        });
        info = new ucAppInfo;
        info->setObjectName(QStringLiteral("ucAppInfo"));
        frame = new frmFrame({page, info});
        frame->load();
        frame->show();
        // Clicks are sent to positions in visible widgets, so the window must be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }
    // The user picks the page in the module tree, then the folder in the folder tree.
    void showPageAndChooseFolder()
    {
        frame->host()->nodeClick(frame->findChild<QTreeWidget*>("trvApplications")
                                     ->findItems(QStringLiteral("ID3v1x Tag Editor"), Qt::MatchRecursive)[0]);
        ASSERT_TRUE(page->isVisible());
        ASSERT_TRUE(page->pageShown());
        // The explorer may give the path with a closing slash, and folder() has none: one is cut
        // off if present, so "/tmp/m/" compares equal to "/tmp/m".
        ASSERT_EQ(frame->explorer()->Path().chopped(frame->explorer()->Path().endsWith('/') ? 1 : 0), folder());
        // The folder is already the current one through the settings, so the choice is announced
        // directly instead of clicking the node.
        emit frame->explorer()->NodeClick();
        ASSERT_GT(list().count(), 0);
    }
    // Reads the window's label and not the recorded signal, so a message counts only if the host
    // passed it on.
    QString statusText() const { return frame->findChild<QLabel*>(QStringLiteral("MSGText"))->text(); }
    // The user's click on the folder's node in the main window's folder tree; the tree tells its choice once
    // the double-click time has passed.
    void clickFolder(const QString& path)
    {
        auto* tree = frame->findChild<QTreeWidget*>(QStringLiteral("trvFolders"));
        QTreeWidgetItem* node = frame->explorer()->nodeByKey(path);
        ASSERT_NE(node, nullptr) << path.toStdString();
        // Brings the node into the viewport; without it the rectangle below could lie outside and
        // the click would miss.
        tree->scrollToItem(node);
        // The narrow tree shows the start of a long row.
        const QRect rect = tree->visualItemRect(node);
        // Clicks the middle of the row unless that lies beyond the right edge: with a centre at
        // 200 and a viewport 150 wide, the click goes to 146.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          QPoint(std::min(rect.center().x(), tree->viewport()->width() - 4), rect.center().y()));
    }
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
    // The frame has initialised the page without showing it, and without any prompt.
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
    // Column 2 of the row shows the title, so the row must follow the save without a new listing.
    EXPECT_EQ(row(first)->text(2), "Renamed Song");
    const auto after = bytes(first);
    ASSERT_EQ(after.size(), before.size());
    // An ID3v1 tag is the last 128 bytes of the file. Everything before it is audio and has to be
    // the same after the save.
    EXPECT_TRUE(std::equal(before.begin(), before.end() - 128, after.begin()));

    // A read-only file: No keeps it, Yes saves it.
    ::chmod(QFile::encodeName(first).constData(), 0444);
    press("tbrEdit");
    field("txtComment")->setText("Kept?");
    prompt.answers.push_back(Answer::No);
    press("tbrSave");
    EXPECT_EQ(statusText(), "Tag not saved (file is read only).");
    EXPECT_EQ(readBack(first)->Comment(), "Note");
    // The No left the edit open, so Save can be pressed again without Edit, and the typed comment
    // is still there to be written.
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
    // The format splits "Band - 02.Second" at " - " and at the dot: artist "Band", track 2, title
    // "Second".
    EXPECT_EQ(field("txtArtist")->text(), "Band");
    EXPECT_EQ(field("txtTitle")->text(), "Second");
    press("tbrSave");
    fennick::EID3TagConstants type{};
    const auto parsed = readBack(second, &type);
    // The tag is of version 1.1 because it stores a track number, which version 1.0 has no place
    // for.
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
    // The window starts on the other page, so the service call has something to bring forward.
    EXPECT_EQ(frame->host()->SelectedFrameKey(), "ucAppInfo");
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), first);
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(frame->host()->SelectedFrameKey(), "ucTagEditor");
    // The list holds just the file handed over, although no folder was chosen.
    EXPECT_EQ(list().count(), 1);
    EXPECT_EQ(field("txtTitle")->text(), "Alpha");
}

TEST_F(TagEditorInMainWindow, ClosingTheWindowWritesThePageSettings)
{
    openWindow();
    EXPECT_FALSE(page->Busy());
    frame->unload();
    EXPECT_TRUE(QFile::exists(settingsFile()));
    // The frame is already unloaded. Deleting it here sets the pointer to null, so the fixture's
    // destructor does not unload it a second time.
    delete frame;
}

// An edit belongs to the file it was opened on: a folder chosen meanwhile, or F5, waits until the edit ends.
TEST_F(TagEditorInMainWindow, AFolderChosenDuringAnEditIsListedOnceTheEditEnds)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    const QString b = mp3("b.mp3", tagged("Beta"));
    ASSERT_TRUE(QDir(folder()).mkdir(QStringLiteral("Other")));
    const QString x = mp3("Other/x.mp3", untagged());
    const QString y = mp3("Other/y.mp3", tagged("Why"));
    // The bytes of all four files are kept before the window opens, so that a write to a wrong
    // file shows at the end.
    std::map<QString, std::vector<uint8_t>> before;
    for (const QString& file : {a, b, x, y})
        before[file] = bytes(file);
    openWindow();
    showPageAndChooseFolder();
    frame->activateWindow();
    // The keys below go to the widget with the focus, and there is one only while the window is
    // active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    const QString waiting = QStringLiteral("Save or cancel the open edit first; the list follows then.");
    // The state of an edit left alone: its row still listed, the list locked, the tag panel open,
    // and the focus and the typed text still in the title.
    const auto editStaysOn = [&](const QString& file, const QString& typed) {
        EXPECT_NE(row(file), nullptr);
        EXPECT_FALSE(list().isEnabled());
        EXPECT_TRUE(page->tagPanel()->Enabled());
        EXPECT_EQ(QApplication::focusWidget(), field("txtTitle"));
        EXPECT_EQ(field("txtTitle")->text(), typed);
    };

    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    // Selects the old title, so that the typing replaces it.
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("Typed"));
    clickFolder(folder() + QStringLiteral("/Other"));
    // Waits, because the tree reports a click only after the double-click time has passed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText() == waiting; })) << statusText().toStdString();
    editStaysOn(a, QStringLiteral("Typed"));
    key(Qt::Key_F5);
    editStaysOn(a, QStringLiteral("Typed"));
    // Ok writes the file the edit was opened on; then the folder chosen meanwhile is listed.
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(readBack(a)->Title(), "Typed");
    EXPECT_EQ(row(a), nullptr);
    EXPECT_NE(row(x), nullptr);
    EXPECT_NE(row(y), nullptr);
    EXPECT_TRUE(list().isEnabled());
    EXPECT_FALSE(action("tbrSave")->isEnabled());
    EXPECT_FALSE(action("tbrCancel")->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), &list());
    // The button is disabled by now, so this press must do nothing; the comparison of bytes at the
    // end would show a stray write.
    press("tbrSave");

    // Cancel ends the edit as well: nothing is written, and the folder chosen meanwhile is listed.
    clickRow(y);
    key(Qt::Key_E, Qt::AltModifier);
    // Typed without selecting first, so it is added to the title: "Why" becomes "Why dropped".
    type(QStringLiteral(" dropped"));
    clickFolder(folder());
    ASSERT_TRUE(QTest::qWaitFor([&] { return statusText() == waiting; })) << statusText().toStdString();
    editStaysOn(y, QStringLiteral("Why dropped"));
    key(Qt::Key_C, Qt::AltModifier);
    EXPECT_NE(row(a), nullptr);
    EXPECT_EQ(row(y), nullptr);
    EXPECT_TRUE(list().isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), &list());

    // Only the file saved changed, and only in its tag.
    for (const QString& file : {b, x, y})
        EXPECT_EQ(bytes(file), before[file]) << file.toStdString();
    const auto saved = bytes(a);
    ASSERT_EQ(saved.size(), before[a].size());
    // Both tags take 128 bytes, so the size stays the same and only those last bytes may differ.
    EXPECT_TRUE(std::equal(saved.begin(), saved.end() - 128, before[a].begin()));
}

TEST_F(TagEditorInMainWindow, AltKeysNeitherTheWindowNorThePageUsesLeaveTheTypingInTheField)
{
    // As the program installs it.
    AltChordFilter chords;
    // Installed on the application, it sees the keys before the widgets do. Qt drops the filter
    // when the object is destroyed at the end of the test.
    qApp->installEventFilter(&chords);
    const QString a = mp3("a.mp3", tagged("Alpha"));
    openWindow();
    showPageAndChooseFolder();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    clickRow(a);
    key(Qt::Key_E, Qt::AltModifier);
    QLineEdit* title = field("txtTitle");
    ASSERT_EQ(QApplication::focusWidget(), title);
    key(Qt::Key_A, Qt::ControlModifier);
    // The menus File, Window and Help, and the page's toolbar.
    const QString used = QStringLiteral("FWHLRPNEDMCTO");
    for (const QChar letter : QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        // Of the 36 letters and digits, the 13 used as shortcuts are left out, since they would
        // move the focus or start a command. That leaves 23 chords to try.
        if (used.contains(letter))
            continue;
        // Qt's key codes for capital letters and digits equal their character codes, so the cast
        // gives the right key.
        key(static_cast<Qt::Key>(letter.unicode()), Qt::AltModifier);
        ASSERT_EQ(QApplication::focusWidget(), title) << "Alt+" << QString(letter).toStdString();
    }
    // The whole title was selected before the loop, so a single letter let through would have
    // replaced it. The selection is still there, and "Kept" therefore replaces "Alpha".
    EXPECT_EQ(title->text(), "Alpha");
    QTest::keyClicks(title, QStringLiteral("Kept"));
    key(Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(statusText(), "Tag saved.");
    EXPECT_EQ(readBack(a)->Title(), "Kept");
}

TEST_F(TagEditorInMainWindow, AnEditServiceAskedDuringAnEditShowsItsFileOnceTheEditEnds)
{
    const QString a = mp3("a.mp3", tagged("Alpha"));
    // A second file gives the folder two rows, which tells its listing from the single row that
    // the service makes.
    mp3("b.mp3", tagged("Beta"));
    TempDir elsewhere;
    const std::string asked = elsewhere.file("asked.mp3");
    Mp3Fixture::write(asked, tagged("Asked"));
    openWindow();
    showPageAndChooseFolder();
    clickRow(a);
    press("tbrEdit");
    field("txtTitle")->setText(QStringLiteral("Typed"));
    // Leaves the page with its edit open, so the service call has to bring the page back and still
    // keep the edit.
    frame->host()->ShowAndSelectFrame(QStringLiteral("ucAppInfo"));
    ASSERT_FALSE(page->isVisible());
    // The player's Services menu asks for another file.
    g_pServiceManager->CallService(QStringLiteral("1_ucTagEditor"), QString::fromStdString(asked));
    EXPECT_TRUE(page->isVisible());
    // Still the two rows of the folder: the request has shown the page but waits with its file.
    EXPECT_EQ(list().count(), 2);
    EXPECT_EQ(field("txtTitle")->text(), "Typed");
    EXPECT_TRUE(page->tagPanel()->Enabled());
    press("tbrSave");
    EXPECT_EQ(readBack(a)->Title(), "Typed");
    // Saving ended the edit, so the waiting request runs now and replaces the folder's rows with
    // the one file asked for.
    EXPECT_EQ(list().count(), 1);
    EXPECT_NE(row(QString::fromStdString(asked)), nullptr);
    EXPECT_EQ(field("txtTitle")->text(), "Asked");
}
