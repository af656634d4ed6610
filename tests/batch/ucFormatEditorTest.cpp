/*
 * Works the format editor page through its toolbar, toggles and delimiter boxes, and checks the
 * list, the format box, the page state and the settings file it leaves. A typical test calls open,
 * acts, and calls close, which writes the settings; another open then shows what a new start makes
 * of that file. Helpers at the top build settings in the older and in today's layout, including
 * broken ones, and script the Options dialog, whose steps are queued before the button that opens
 * it is clicked. An empty prompt.requests means that the user was not asked or told anything. In
 * the tests, state 0 is the idle page, 32 is editing and 1024 is building a new format.
 */
#include "FormatEditorFixture.h"
#include "OrdinaryUser.h"
#include "RaisedError.h"

#include "core/XMLIniFile.h"
#include "formats/FEDSettings.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"

#include <QDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <pwd.h>
#include <sys/stat.h>

using PromptTypes::Answer;

namespace {

// In the order of the list. Rows count from 0 but TagFormats::Item counts from 1, so BuiltIn[2] is
// Item(3).
const QStringList BuiltIn = {QStringLiteral("Ar - Al - Tr.Ti"), QStringLiteral("Ar - Ti"),
                             QStringLiteral("Ar - Tr.Ti")};

QString stored(const QString& file, const char* section, const char* key)
{
    XMLIniFile settings;
    settings.Initialize(file);
    return settings.getSectionValue(QString::fromLatin1(section), QString::fromLatin1(key), QStringLiteral("<none>"));
}

// A tag-format document as the older layout kept it: the settings file itself.
QByteArray olderLayout()
{
    std::shared_ptr<TagFormats> formats;
    modTagFormat::LoadDefaultTagFormats(formats);
    FEDSettings document;
    document.setName(QStringLiteral("ucFormatEditor"));
    document.Initialize();
    // Two of the three built-in formats are stored, so a list of two rows proves that the page
    // took them from the file and did not fall back to its own.
    document.AddTagFormat(QStringLiteral("Ar - Ti"), *formats->Item(2));
    document.AddTagFormat(QStringLiteral("Ar - Tr.Ti"), *formats->Item(3));
    return document.XML().toUtf8();
}

// A settings file of today's layout whose "ParsingFormats" text is `bytes`.
bool storeParsingFormats(const QString& file, const QByteArray& bytes)
{
    // Starts from no file, so that nothing an earlier case stored can remain beside the new text.
    QFile::remove(file);
    XMLIniFile settings;
    settings.Initialize(file);
    return settings.writeSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"),
                                      QString::fromUtf8(bytes));
}

// Runs the options dialog with the given steps on it.
std::function<int(QDialog&)> onOptions(std::function<void(QDialog&)> steps)
{
    // The steps are captured by value because the dialog opens later, when the caller's lambda is
    // gone. The result is whatever the button pressed in the steps gave the dialog.
    return [steps](QDialog& dialog) {
        steps(dialog);
        return dialog.result();
    };
}

// Sets the whole text at once, without key events. Tests about typing send real keys instead.
void type(QDialog& dialog, const char* box, const QString& text)
{
    dialog.findChild<QLineEdit*>(QString::fromLatin1(box))->setText(text);
}

void press(QDialog& dialog, const char* name)
{
    dialog.findChild<QPushButton*>(QString::fromLatin1(name))->click();
}

} // namespace

TEST_F(FormatEditorFixture, FirstStartShowsTheBuiltInFormatsAndTheEndWritesThem)
{
    ucFormatEditor& editor = open();
    EXPECT_EQ(rows(), BuiltIn);
    EXPECT_EQ(editor.state(), 0);
    // The first row becomes selected when the page is shown, not when it is opened. Tests that
    // never show the page rely on starting without a selection.
    editor.show();
    EXPECT_EQ(selectedRow(), 0);
    EXPECT_EQ(formatString(), BuiltIn[0]);
    // The idle page lets a new format be started, but its toggles are locked and there is nothing
    // to save.
    EXPECT_FALSE(toggle("chkAlbum")->isEnabled());
    EXPECT_TRUE(button("tbrNew")->isEnabled());
    EXPECT_FALSE(button("tbrSave")->isEnabled());
    // The change manager must hand out the very list the editor owns, so that other pages follow
    // the editor's changes.
    EXPECT_TRUE(g_pChangeManager->GetSubject(editor.tagFormats()) == editor.tagFormats());

    close();
    const char* keys[][2] = {{"Title", "Ti"}, {"Artist", "Ar"}, {"Album", "Al"}, {"Track", "Tr"}, {"Year", "Yr"}};
    for (const auto& key : keys)
        EXPECT_EQ(stored(settingsFile(), "Visibility", key[0]), QString::fromLatin1(key[1])) << key[0];
    // The formats are a whole XML document stored as the text of one value, so they are loaded in
    // two steps: first the value, then the document inside it.
    FEDSettings document;
    ASSERT_TRUE(document.LoadFromXML(stored(settingsFile(), "Options", "ParsingFormats")));
    ASSERT_EQ(document.tagFormats()->Count(), 3);
    EXPECT_EQ(document.tagFormats()->Item(3)->Serialize(), BuiltIn[2]);

    open();
    EXPECT_EQ(rows(), BuiltIn);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(FormatEditorFixture, OlderLayoutIsTakenMovedAsideAndWrittenAnew)
{
    write(settingsFile(), olderLayout());
    open();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")}));
    // The old file is moved aside unchanged, before the page writes today's layout in its place at
    // the end.
    EXPECT_EQ(read(settingsFile() + QStringLiteral(".old")), olderLayout());
    close();
    EXPECT_NE(stored(settingsFile(), "Options", "ParsingFormats"), QStringLiteral("<none>"));

    open();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")}));
    // The second start finds today's layout and must leave the earlier backup as it is.
    EXPECT_EQ(read(settingsFile() + QStringLiteral(".old")), olderLayout());
    EXPECT_TRUE(prompt.requests.empty());
}

// The move aside itself fails: the formats taken stay, nothing is asked, and the page works.
TEST_F(FormatEditorFixture, AnOlderLayoutInAFolderThatRefusesTheMoveKeepsItsFormats)
{
    write(settingsFile(), olderLayout());
    const QStringList taken = {QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")};
    const QByteArray place = QFile::encodeName(folder());
    // The document is the ordinary user's own while the user acts: another user's is not read.
    const auto giveTo = [this](uid_t uid, gid_t gid) {
        ASSERT_EQ(::chown(QFile::encodeName(settingsFile()).constData(), uid, gid), 0);
    };
    const passwd* account = OrdinaryUser::account();
    // Ownership has to change just when the test runs as root and there is an account to switch
    // to. Otherwise the file already belongs to the user who reads it.
    const bool given = account && ::geteuid() == 0;
    if (given) {
        giveTo(account->pw_uid, account->pw_gid);
    }
    // Renaming needs write permission on the folder, not on the file. Mode 0555 leaves the
    // settings readable but refuses the move.
    ASSERT_EQ(::chmod(place.constData(), 0555), 0);
    {
        // Root moves files in any folder; an ordinary user is refused, as without root the mode alone refuses.
        const OrdinaryUser user;
        // Still root here means that no account was found. The folder is made writable again
        // before the skip, which leaves the test at once.
        if (::geteuid() == 0) {
            ::chmod(place.constData(), 0700);
            GTEST_SKIP() << "no ordinary user to act as";
        }
        // Cleared so that the checks below count just what this start asks.
        prompt.requests.clear();
        EXPECT_TRUE(open().tagFormats());
        EXPECT_EQ(rows(), taken);
        EXPECT_TRUE(prompt.requests.empty());
        click("tbrNew");
        EXPECT_TRUE(prompt.requests.empty());
    }
    // Back to writable once the ordinary user's block has ended, because the page's end has to
    // write its settings into this folder.
    ASSERT_EQ(::chmod(place.constData(), 0700), 0);
    // The file goes back to root for the same reason it was given away: the page does not read
    // another user's document.
    if (given) {
        giveTo(0, 0);
    }
    close();
    // The refused move left no backup. The end has now written today's layout, which the next
    // start reads with the same two formats.
    EXPECT_FALSE(QFileInfo::exists(settingsFile() + QStringLiteral(".old")));
    open();
    EXPECT_EQ(rows(), taken);
    EXPECT_TRUE(prompt.requests.empty());
}

// An older layout whose backup name is taken keeps its formats: the failed move goes to the error log alone, and
// the backup already there is left as it was.
TEST_F(FormatEditorFixture, AnOlderLayoutWhoseBackupNameIsTakenKeepsItsFormats)
{
    const QStringList taken = {QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")};
    write(settingsFile(), olderLayout());
    // Occupies the backup name, with content that would reveal an overwrite.
    write(settingsFile() + QStringLiteral(".old"), "backup");
    const QString log = openQuietly(taken);
    EXPECT_TRUE(log.contains(QStringLiteral("Backup old settings - renameFromTo: Unable to rename the old file")))
        << log.toStdString();
    addFormatAndClose();
    EXPECT_EQ(read(settingsFile() + QStringLiteral(".old")), QByteArray("backup"));
    // Nothing is set aside as unreadable, because the formats did load; just the move failed.
    EXPECT_TRUE(keptAside().isEmpty());
    // The end wrote today's layout, which the next start reads.
    open();
    EXPECT_EQ(rows(), taken);
    EXPECT_TRUE(prompt.requests.empty());
}

// What the page stored cannot be read: the built-in formats stand, the file is kept aside byte for byte and the
// user told once, the page works, and its end writes a good document in place of the file, never over the only
// copy of what the user had.
TEST_F(FormatEditorFixture, SettingsThatDoNotLoadAreKeptAsideAndTheBuiltInFormatsStand)
{
    const QByteArray good = olderLayout();
    // Each copy gets one fault. If the searched text were not there, replace would change nothing,
    // which is why every case is compared with the good document before it is used.
    QByteArray duplicate = good, bareAmpersand = good, undeclared = good;
    duplicate.replace("<tag_formats>", "<tag_formats a=\"1\" a=\"2\">");
    bareAmpersand.replace("Description=\"Ar - Ti\"", "Description=\"Ar & Ti\"");
    undeclared.replace("Description=\"Ar - Ti\"", "Description=\"Ar &ndash; Ti\"");
    // The faults are all in the XML itself, such as a missing end, a second root or an entity
    // nobody declared, so the document fails as a whole and no single format can be rescued.
    const struct {
        const char* fault;
        QByteArray bytes;
    } cases[] = {
        {"not xml", "not xml"},
        {"cut short", good.left(good.size() / 2)},
        {"the document twice: two root elements", good + good},
        {"text after the root", good + "trailing"},
        {"a bare ampersand", bareAmpersand},
        {"a duplicate attribute", duplicate},
        {"an undeclared entity", undeclared},
    };
    // As the settings file itself, which a well-formed one of the older layout would be, and as the
    // "ParsingFormats" text of a settings file of today's layout.
    const struct {
        const char* where;
        std::function<QByteArray(const QByteArray&)> store; // the settings file's bytes
        QString logged;
    } places[] = {
        {"the settings file",
         [this](const QByteArray& bytes) {
             // Here the broken bytes are the file, so these same bytes must turn up in the kept
             // copy.
             write(settingsFile(), bytes);
             return bytes;
         },
         QStringLiteral("XMLIniFile::InitializeOrNew(), The settings file '") + settingsFile()},
        {"the ParsingFormats text",
         [this](const QByteArray& bytes) {
             // Here the settings file is well formed and the fault sits inside one value. The file
             // wraps and escapes the text, so the bytes to compare with are read back from disk.
             EXPECT_TRUE(storeParsingFormats(settingsFile(), bytes));
             return read(settingsFile());
         },
         QStringLiteral("ucFormatEditor::ISettings_Load(), The settings file '") + settingsFile() +
             QStringLiteral("' does not load (Load Parsing-Formats - LoadFromXML failed)")},
    };
    // Two places with seven faults each. Every round ends with the kept copy removed, so that the
    // next one can again expect exactly one.
    for (const auto& place : places) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + " as " + place.where);
            ASSERT_NE(c.bytes, good);
            const QByteArray original = place.store(c.bytes);
            // The log ends its entries with "\r\n". One entry is expected, as one fault must not
            // be reported twice.
            const QStringList log = openKeptAside(BuiltIn, original).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(log[0].contains(place.logged)) << log[0].toStdString();
            addFormatAndClose();
            // The ".old" name is for an older layout that was taken over. A file that could not be
            // read gets a different name.
            EXPECT_FALSE(QFileInfo::exists(settingsFile() + QStringLiteral(".old")));
            // value(0) gives an empty name when nothing was kept, so the check fails instead of
            // reading past the end of the list.
            EXPECT_EQ(read(keptAside().value(0)), original);
            // The end of the page wrote a good document, so this start is silent and adds no
            // second kept copy.
            ucFormatEditor& again = open();
            EXPECT_TRUE(prompt.requests.empty());
            EXPECT_EQ(again.tagFormats()->Count(), 3);
            close();
            EXPECT_EQ(keptAside().size(), 1);
            removeKeptAside();
        }
    }
}

// Stored formats that are well-formed but do not all load as formats: those that load stay in the list (the
// built-in ones only where none does), the message names the one that did not, and the file is kept aside. The
// user's own formats are never replaced by the built-in ones, in the list or in the file.
TEST_F(FormatEditorFixture, FormatsThatDoNotLoadAreNamedAndTheOthersStay)
{
    const QByteArray good = olderLayout();
    QByteArray noState = good, notBase64 = good, lastBroken = good, noneLoads = good;
    // The first format loses its Description, so the message has no name to use and must call it
    // "#1", by its position.
    noState.replace("<tag_format Description=\"Ar - Ti\" Value=", "<tag_format Value=");
    // "!" is not a base64 character, so the state cannot be decoded, but the format still has its
    // name for the message.
    notBase64.replace("<tag_format Description=\"Ar - Ti\" Value=\"", "<tag_format Description=\"Ar - Ti\" Value=\"!");
    // Adds a third entry with nothing but a name after the two good ones, to show that a late
    // failure does not discard what was already loaded.
    lastBroken.replace("</tag_formats>", "<tag_format Description=\"x\"/></tag_formats>");
    // Replaces every occurrence, so both formats are broken. This is the one case in which the
    // built-in formats may step in.
    noneLoads.replace("Value=\"", "Value=\"!");
    const QStringList second = {QStringLiteral("Ar - Tr.Ti")};
    const QStringList both = {QStringLiteral("Ar - Ti"), QStringLiteral("Ar - Tr.Ti")};
    const struct {
        const char* fault;
        QByteArray bytes;
        QStringList rows;
        const char* named;
    } cases[] = {
        {"a format without its state", noState, second, "the format '#1' does not load: XMLSettings::ReadTagFormats"},
        {"a state that is no base64", notBase64, second,
         "the format 'Ar - Ti' does not load: XMLSettings::ReadTagFormats - The saved state"},
        {"a broken format after good ones", lastBroken, both, "the format 'x' does not load"},
        {"no format loads", noneLoads, BuiltIn, "the formats 'Ar - Ti', 'Ar - Tr.Ti' do not load"},
    };
    // As the "ParsingFormats" text of today's layout, and as a settings file of the older layout.
    for (const bool older : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.fault) + (older ? " in the older layout" : ""));
            ASSERT_NE(c.bytes, good);
            // The same bytes are used once as the file itself and once as a value inside it. What
            // the page must keep aside is read back from disk afterwards, which is right for both.
            if (older)
                write(settingsFile(), c.bytes);
            else
                ASSERT_TRUE(storeParsingFormats(settingsFile(), c.bytes));
            const QByteArray original = read(settingsFile());
            const QStringList log = openKeptAside(c.rows, original).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            ASSERT_EQ(log.size(), 1) << log.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(log[0].contains(QStringLiteral("ucFormatEditor::ISettings_Load()")));
            EXPECT_TRUE(log[0].contains(QString::fromLatin1(c.named))) << log[0].toStdString();
            addFormatAndClose();
            // Even in the older layout there is no ".old" file: one format that does not load is
            // enough for the file to be kept aside under the other name.
            EXPECT_FALSE(QFileInfo::exists(settingsFile() + QStringLiteral(".old")));
            FEDSettings written;
            ASSERT_TRUE(written.LoadFromXML(stored(settingsFile(), "Options", "ParsingFormats")));
            // As many formats are written as were shown, for example one when the first of two was
            // broken. Built-in ones are not mixed in with the user's own.
            EXPECT_EQ(written.tagFormats()->Count(), c.rows.size());
            open();
            EXPECT_EQ(rows(), c.rows);
            EXPECT_TRUE(prompt.requests.empty());
            close();
            removeKeptAside();
        }
    }
}

TEST_F(FormatEditorFixture, AnEmptyDocumentGivesTheBuiltInFormats)
{
    // A valid document with no formats in it. Unlike a broken one, it leads to the built-in
    // formats without being a fault.
    FEDSettings empty;
    empty.setName(QStringLiteral("ucFormatEditor"));
    empty.Initialize();
    {
        XMLIniFile settings;
        settings.Initialize(settingsFile());
        settings.writeSectionValue(QStringLiteral("Options"), QStringLiteral("ParsingFormats"), empty.XML());
    }
    open();
    EXPECT_EQ(rows(), BuiltIn);
    // The box must hold the three formats once, not once for the empty load and again for the
    // built-in ones.
    EXPECT_EQ(child<QComboBox>("cmbFormats")->count(), 3);
}

// The builder makes five items, Ar, delimiter, Ti, delimiter, Al, so the delimiters are items 2
// and 4. With " - " twice, item 4 is the second occurrence of that text and gets 2; with "." it is
// the first of its kind and gets 1.
TEST_F(FormatEditorFixture, BuilderCountsEqualDelimitersAsLaterOccurrences)
{
    const struct {
        const char* second;
        QString display;
        int occurrence;
    } cases[] = {{" - ", QStringLiteral("Ar - Ti - Al"), 2}, {".", QStringLiteral("Ar - Ti.Al"), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        open();
        click("tbrNew");
        EXPECT_EQ(page->state(), 1024);
        toggle("chkArtist")->click();
        toggle("chkTitle")->click();
        toggle("chkAlbum")->click();
        // The box in front of the third field. Box 0 stands before the first field and box 1
        // between the first two.
        ASSERT_TRUE(delimiter(2));
        delimiter(2)->setEditText(QString::fromLatin1(c.second));
        EXPECT_EQ(formatString(), c.display);
        click("tbrSave");
        EXPECT_EQ(page->state(), 0);
        ASSERT_EQ(rows().size(), 4);
        EXPECT_EQ(rows().back(), c.display);
        EXPECT_EQ(selectedRow(), 3);
        const auto saved = page->tagFormats()->Item(4);
        EXPECT_EQ(saved->ItemByIndex(4)->NumOccurrencies(), c.occurrence);
        EXPECT_EQ(saved->ItemByIndex(2)->NumOccurrencies(), 1);
        close();
        // Without this the next case would start with four formats, and the new one would not be
        // row 3 and Item(4).
        QFile::remove(settingsFile());
    }
}

// Fields stand in the order they were clicked. Taking Title out of Ar, Ti, Al leaves Ar and Al
// joined by the "_" of box 1, and the last box goes.
TEST_F(FormatEditorFixture, ATogglePutOffInTheMiddleLeavesTheOthersInOrder)
{
    open();
    click("tbrNew");
    toggle("chkArtist")->click();
    toggle("chkTitle")->click();
    toggle("chkAlbum")->click();
    delimiter(1)->setEditText(QStringLiteral("_"));
    toggle("chkTitle")->click();
    // Removed boxes are deleted through Qt's event queue, which does not run by itself in a test.
    // Without this call the last box could still be found below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(formatString(), QStringLiteral("Ar_Al"));
    EXPECT_TRUE(delimiter(1));
    EXPECT_FALSE(delimiter(2));
    // The page is not shown here, so isVisible would be false for every label. isVisibleTo tells
    // whether the label would be seen if the page were.
    EXPECT_TRUE(child<QLabel>("lblArtistTag")->isVisibleTo(page.get()));
    EXPECT_TRUE(child<QLabel>("lblAlbumTag")->isVisibleTo(page.get()));
    EXPECT_FALSE(child<QLabel>("lblTitleTag")->isVisibleTo(page.get()));
}

TEST_F(FormatEditorFixture, RemovedDelimiterBoxesStayHiddenWhenTheStateChanges)
{
    open();
    // Showing the page selects the first row, "Ar - Al - Tr.Ti". Its four fields need boxes 0 to
    // 3, which New then has to remove.
    page->show();
    ASSERT_TRUE(delimiter(3));
    click("tbrNew");
    // Still waiting for their deletion, the old boxes must not come back with the new state.
    QStringList shown;
    // Goes through all boxes by name, including those still waiting to be deleted. An empty
    // builder may show just the box before the first field.
    for (const QComboBox* box : page->findChildren<QComboBox*>())
        if (box->objectName().startsWith(QLatin1String("cmbDelimiter_")) && box->isVisibleTo(page.get()))
            shown << box->objectName();
    EXPECT_EQ(shown, QStringList({QStringLiteral("cmbDelimiter_0")}));
}

TEST_F(FormatEditorFixture, ATypedDelimiterSurvivesEdit)
{
    open();
    click("tbrNew");
    toggle("chkArtist")->click();
    toggle("chkTitle")->click();
    delimiter(1)->setEditText(QStringLiteral("~x~"));
    click("tbrSave");
    ASSERT_EQ(selectedRow(), 3);
    click("tbrEdit");
    EXPECT_EQ(page->state(), 32);
    // The list is locked during an edit, so the row being edited cannot be changed by selecting
    // another.
    EXPECT_FALSE(child<QListWidget>("lstTagFormats")->isEnabled());
    ASSERT_TRUE(delimiter(1));
    // The text is not one the delimiter list offers, so it must come back from the saved format
    // and not from an entry that looks similar.
    EXPECT_EQ(delimiter(1)->currentText(), QStringLiteral("~x~"));
    EXPECT_EQ(formatString(), QStringLiteral("Ar~x~Ti"));
}

TEST_F(FormatEditorFixture, ATypedBlankDelimiterIsTakenAsTypedNotCompleted)
{
    // A blank begins the list's first entry, " - ".
    open();
    // Real clicks and keys need a visible page, because the fields have to take the focus.
    page->show();
    pressToolbar("tbrNew");
    QTest::mouseClick(toggle("chkArtist"), Qt::LeftButton);
    QTest::mouseClick(toggle("chkTitle"), Qt::LeftButton);
    ASSERT_TRUE(delimiter(1));
    for (QComboBox* box : {delimiter(0), delimiter(1)}) {
        QLineEdit* field = box->lineEdit();
        field->setFocus();
        field->selectAll();
        // Backspace clears the selected text, so the blank is the first character typed, which is
        // when completion would offer " - ". Tab then leaves the field, which is when a completed
        // text would be taken over.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_Space);
        QTest::keyClick(field, Qt::Key_Tab);
        EXPECT_EQ(box->currentText(), QStringLiteral(" ")) << box->objectName().toStdString();
    }
    EXPECT_EQ(formatString(), QStringLiteral("Ar Ti"));
    pressToolbar("tbrSave");
    EXPECT_EQ(rows().back(), QStringLiteral("Ar Ti"));
}

TEST_F(FormatEditorFixture, MarkupAndTheCDATAEndSurviveTheSettingsAndShowAsTyped)
{
    open();
    click("tbrNew");
    toggle("chkArtist")->click();
    toggle("chkTitle")->click();
    // "]]>" ends a CDATA section in XML, so stored carelessly it would cut the settings document
    // short. The title name below does the same for markup.
    delimiter(1)->setEditText(QStringLiteral("]]>"));
    click("tbrSave");
    prompt.dialogs.push_back(onOptions([](QDialog& dialog) {
        type(dialog, "txtTitle", QStringLiteral("<b>x</b>"));
        press(dialog, "cmdOk");
    }));
    click("tbrOptions");
    EXPECT_EQ(rows().back(), QStringLiteral("Ar]]><b>x</b>"));
    close();
    EXPECT_EQ(stored(settingsFile(), "Visibility", "Title"), QStringLiteral("<b>x</b>"));

    open();
    EXPECT_EQ(rows().back(), QStringLiteral("Ar]]><b>x</b>"));
    // The name is stored once for all formats, so a built-in format that uses Title shows it too.
    EXPECT_EQ(rows().front(), QStringLiteral("Ar - Al - Tr.<b>x</b>"));
    EXPECT_TRUE(errorBoxes().isEmpty());
}

TEST_F(FormatEditorFixture, SaveWithAnEmptyBuilder)
{
    open();
    click("tbrNew");
    // Saving a new format without fields drops it quietly: the page is idle again and the list is
    // unchanged.
    click("tbrSave");
    EXPECT_EQ(page->state(), 0);
    EXPECT_EQ(rows(), BuiltIn);

    selectRow(1);
    click("tbrEdit");
    // A click switches a toggle over, so just the ones that are on may be clicked. Otherwise the
    // fields the format lacks would be added.
    for (const char* name : {"chkAlbum", "chkArtist", "chkTitle", "chkTrack"})
        if (toggle(name)->isChecked())
            toggle(name)->click();
    click("tbrSave");
    // Here an empty format is refused and the edit goes on, so the stored format is not lost by
    // saving nothing over it.
    EXPECT_EQ(page->state(), 32);
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("Format is empty")}));
    EXPECT_EQ(rows(), BuiltIn);
}

TEST_F(FormatEditorFixture, EditAndDeleteNeedASelectedFormat)
{
    // The page is not shown, so no row is selected. Each button gives one status text and opens no
    // message box.
    open();
    click("tbrEdit");
    click("tbrDelete");
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("No format selected"), QStringLiteral("No format selected")}));
    EXPECT_EQ(page->state(), 0);
    EXPECT_TRUE(prompt.requests.empty());
}

TEST_F(FormatEditorFixture, DeleteAsksFirst)
{
    open();
    selectRow(1);
    // Answers are used in order: the first click on Delete is refused, the second is confirmed.
    prompt.answers = {Answer::No, Answer::Yes};
    click("tbrDelete");
    ASSERT_EQ(prompt.requests.size(), 1u);
    const PromptRequest& question = prompt.requests.front();
    EXPECT_EQ(question.title, QStringLiteral("Format Editor : Delete Fromat"));
    EXPECT_EQ(question.text, QStringLiteral("Do you really want to delete the format 'Ar - Ti'?"));
    EXPECT_EQ(question.buttons, PromptTypes::Buttons::YesNo);
    // No is the default, so pressing Enter by habit deletes nothing.
    EXPECT_EQ(question.defaultAnswer, Answer::No);
    EXPECT_EQ(question.icon, PromptTypes::Icon::Question);
    EXPECT_EQ(rows(), BuiltIn);
    EXPECT_EQ(page->state(), 0);

    click("tbrDelete");
    EXPECT_EQ(rows(), QStringList({BuiltIn[0], BuiltIn[2]}));
    // After a deletion no other row takes over the selection, and the builder is cleared with it.
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_FALSE(toggle("chkArtist")->isChecked());
}

TEST_F(FormatEditorFixture, AfterDeletingEveryFormatTheBuiltInOnesComeBackWithTheirNames)
{
    open();
    prompt.answers = {Answer::Yes, Answer::Yes, Answer::Yes};
    for (int n = 0; n < 3; ++n) {
        // The rows move up after each deletion and none stays selected, so row 0 has to be
        // selected again every time.
        selectRow(0);
        click("tbrDelete");
    }
    EXPECT_TRUE(rows().isEmpty());
    close();
    // With no formats left the field names are stored empty, not left out. The next start must not
    // take those empty names over, or the built-in formats would show blanks instead of "Ar" and
    // "Ti".
    for (const char* key : {"Title", "Artist", "Album", "Track", "Year"})
        EXPECT_EQ(stored(settingsFile(), "Visibility", key), QString()) << key;
    open();
    EXPECT_EQ(rows(), BuiltIn);
}

TEST_F(FormatEditorFixture, SavingAnEditAfterOptionsApplyReplacesTheEditedFormat)
{
    open();
    selectRow(1);
    click("tbrEdit");
    // Adds Track at the end of the second format, so "Ar - Ti" becomes "Ar - Ti - Tr" in the
    // builder.
    toggle("chkTrack")->click();
    prompt.dialogs.push_back(onOptions([](QDialog& dialog) {
        type(dialog, "txtArtist", QStringLiteral("Band"));
        // Apply puts the new name in force at once, and the Cancel after it does not take it back.
        press(dialog, "cmdApply");
        press(dialog, "cmdCancel");
    }));
    click("tbrOptions");
    // Applying refills the list and the selection is lost, but the edit goes on. Save must
    // therefore remember which format it started from and not ask the list.
    EXPECT_EQ(selectedRow(), -1);
    EXPECT_EQ(page->state(), 32);
    click("tbrSave");
    EXPECT_TRUE(errorBoxes().isEmpty()) << errorBoxes().join('\n').toStdString();
    // Still three rows: the edited format was replaced, not added. It moves from row 1 to the end,
    // and the selection follows it there.
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Band - Al - Tr.Ti"), QStringLiteral("Band - Tr.Ti"),
                                   QStringLiteral("Band - Ti - Tr")}));
    EXPECT_EQ(selectedRow(), 2);
    EXPECT_EQ(page->state(), 0);
}

TEST_F(FormatEditorFixture, TheFormatBoxShowsWhatTheRowShowsWithTheNamesInForce)
{
    // Title renamed and Artist's name cleared, then File > Exit and a new start: the names come from the
    // settings document.
    open();
    prompt.dialogs.push_back(onOptions([](QDialog& dialog) {
        type(dialog, "txtTitle", QStringLiteral("Titel"));
        // An emptied name does not stay empty after a new start: the rows below show the built-in
        // "Ar" again.
        type(dialog, "txtArtist", QString());
        press(dialog, "cmdOk");
    }));
    pressToolbar("tbrOptions");
    close();
    open();
    page->resize(600, 500);
    page->show();
    EXPECT_EQ(rows(), QStringList({QStringLiteral("Ar - Al - Tr.Titel"), QStringLiteral("Ar - Titel"),
                                   QStringLiteral("Ar - Tr.Titel")}));
    EXPECT_EQ(formatString(), rows().at(0)) << "the first row, selected when the page is shown";
    // Begins with row 1 because row 0 is already selected, so each click is a real change.
    for (int row : {1, 0, 2}) {
        clickRow(row);
        EXPECT_EQ(formatString(), rows().at(row)) << row;
        EXPECT_EQ(child<QComboBox>("cmbFormatTest")->currentText(), rows().at(row)) << row;
    }

    // Edit shows the stored format in the builder, and a new one is built, with the same names.
    pressToolbar("tbrEdit");
    // Row 2 was clicked last, so this is the format that Edit opens.
    EXPECT_EQ(formatString(), QStringLiteral("Ar - Tr.Titel"));
    pressToolbar("tbrCancel");
    pressToolbar("tbrNew");
    toggle("chkTitle")->click();
    toggle("chkAlbum")->click();
    EXPECT_EQ(formatString(), QStringLiteral("Titel - Al"));
    pressToolbar("tbrSave");
    EXPECT_EQ(rows().last(), QStringLiteral("Titel - Al"));
    EXPECT_EQ(formatString(), rows().last());
}

TEST_F(FormatEditorFixture, NamesChangedInOptionsReachTheShownRowAtOnce)
{
    // A row is shown, then the Title's name is typed in Options and Ok clicked: the row stays selected and
    // the format box and the test string read the row with the new name, as the list does.
    open();
    page->resize(600, 500);
    page->show();
    clickRow(1);
    // Types and clicks as a user would, so the dialog has to be shown before its fields can take
    // the focus.
    prompt.dialogs.push_back(onOptions([](QDialog& dialog) {
        dialog.show();
        auto* title = dialog.findChild<QLineEdit*>(QStringLiteral("txtTitle"));
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Tx"));
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")), Qt::LeftButton);
        return dialog.result();
    }));
    pressToolbar("tbrOptions");
    ASSERT_EQ(rows(), QStringList({QStringLiteral("Ar - Al - Tr.Tx"), QStringLiteral("Ar - Tx"),
                                   QStringLiteral("Ar - Tr.Tx")}));
    // Idle, the row stays selected through the refill, unlike during an edit. The format box and
    // the test string must then be read again, or they would still show the old name.
    EXPECT_EQ(selectedRow(), 1);
    EXPECT_EQ(formatString(), QStringLiteral("Ar - Tx"));
    EXPECT_EQ(child<QComboBox>("cmbFormatTest")->currentText(), QStringLiteral("Ar - Tx"));
    EXPECT_EQ(page->state(), 0);

    // A dialog cancelled without a change leaves a test string the user typed.
    QLineEdit* test = child<QComboBox>("cmbFormatTest")->lineEdit();
    test->setFocus();
    test->selectAll();
    QTest::keyClicks(test, QStringLiteral("My Song - This Artist"));
    prompt.dialogs.push_back(onOptions([](QDialog& dialog) {
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
        return dialog.result();
    }));
    pressToolbar("tbrOptions");
    EXPECT_EQ(selectedRow(), 1);
    // No name changed, so there is nothing to read again, and the typed test string must not be
    // replaced by the row's text.
    EXPECT_EQ(test->text(), QStringLiteral("My Song - This Artist"));
}

TEST_F(FormatEditorFixture, ParseShowsEachFieldOrThatItIsMissing)
{
    open();
    // No row is selected yet, so there is no format to parse with and the user is told so.
    child<QPushButton>("cmdResult")->click();
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("Nothing to parse. Please select a Format from the list.")}));

    selectRow(1);
    // The format "Ar - Ti" splits the text at " - ", so the first part becomes the artist and the
    // second the title, whatever the words say. Fields the format does not have are reported as
    // missing.
    child<QComboBox>("cmbFormatTest")->setEditText(QStringLiteral("My Song - This Artist"));
    child<QPushButton>("cmdResult")->click();
    EXPECT_EQ(child<QLineEdit>("txtResult")->text(),
              QStringLiteral("Album: missing Artist: My Song Track: missing Title: This Artist"));
}

TEST_F(FormatEditorFixture, KeysActAsTheirButtonsOnlyWhileEnabled)
{
    open();
    page->show();
    auto* list = child<QListWidget>("lstTagFormats");
    list->setFocus();
    // Cancel and Save are disabled on the idle page, so Escape and Alt+S must do nothing, not even
    // raise an error.
    QTest::keyClick(list, Qt::Key_Escape);
    QTest::keyClick(list, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(page->state(), 0);
    EXPECT_EQ(rows(), BuiltIn);

    // New is enabled, so its key works, and it enables Cancel, which lets Escape lead back to the
    // idle state.
    QTest::keyClick(list, Qt::Key_N, Qt::AltModifier);
    EXPECT_EQ(page->state(), 1024);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_EQ(page->state(), 0);
    EXPECT_TRUE(errorBoxes().isEmpty());
}

TEST_F(FormatEditorFixture, AltKeysTypeNothingIntoAField)
{
    open();
    page->show();
    QLineEdit* field = child<QComboBox>("cmbFormatTest")->lineEdit();
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, "Song");
    // Showing the page selected a row, so Alt+E starts an edit. The letter must not reach the
    // field that has the focus.
    QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(page->state(), 32);
    EXPECT_EQ(field->text(), "Song");
    EXPECT_TRUE(errorBoxes().isEmpty());
}

TEST_F(FormatEditorFixture, TheListIsTheOneSharedAsTagFormats)
{
    // Plays another page that follows the formats, and records which list it was told about and
    // how often.
    struct Follower : IObserver {
        std::shared_ptr<TagFormats> seen;
        int updates = 0;
        void Update(const std::shared_ptr<ISubject>& subject) override
        {
            seen = std::dynamic_pointer_cast<TagFormats>(subject);
            ++updates;
        }
        QString Key() const override { return QStringLiteral("Follower"); }
    } follower;
    open();
    std::shared_ptr<TagFormats> own;
    modTagFormat::LoadDefaultTagFormats(own);
    // The follower offers a list of its own but gets the shared one back, which must be the
    // editor's. A second list would not show what the editor changes.
    const auto shared = followSubject(own, &follower);
    EXPECT_EQ(shared, page->tagFormats());
    selectRow(0);
    prompt.answers = {Answer::Yes};
    click("tbrDelete");
    EXPECT_EQ(follower.seen, page->tagFormats());
    EXPECT_EQ(shared->Count(), 2);
    // The follower is on this test's stack and the list lives on in the page, so it must be
    // detached before the test returns.
    shared->Detach(&follower);
}

TEST_F(FormatEditorFixture, HelpWindowIsMadeOnceAndShowsItsTexts)
{
    open();
    click("tbrHelp");
    auto* help = page->findChild<QWidget*>(QStringLiteral("frmFormatEditorHelp"));
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Format Editor Help"));
    EXPECT_EQ(help->findChild<QLabel*>(QStringLiteral("lblTitle"))->text(), QStringLiteral("Format Editor Help"));
    EXPECT_EQ(help->findChild<QLabel*>(QStringLiteral("lblText_2"))->text(),
              QStringLiteral("File Name: My Song - This Artist.mp3\nFormat: #TI# - #AR#\n"
                             "Parsing result: Title-Tag = 'My Song', Artist-Tag = 'This Artist'"));
    help->hide();
    click("tbrHelp");
    // Hiding and asking again must reuse the same window. A second one would be found here under
    // the same name.
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("frmFormatEditorHelp")).size(), 1);
    EXPECT_TRUE(help->isVisible());
}

TEST_F(FormatEditorFixture, HelpWindowShowsItsWholeTextCentredOnItsOwner)
{
    ucFormatEditor& editor = open();
    editor.setGeometry(40, 60, 700, 500);
    editor.show();
    // Window positions, including the frame, can be relied on once the window is on the screen;
    // the same goes for the help window below.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto* toolbar = child<QToolBar>("tbrMain");
    QTest::mouseClick(toolbar->widgetForAction(button("tbrHelp")), Qt::LeftButton);
    auto* help = page->findChild<QWidget*>(QStringLiteral("frmFormatEditorHelp"));
    ASSERT_TRUE(help);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help));

    // Compares the frames' centres and allows two pixels in all, because a centre in whole pixels
    // is rounded when a width or height is even.
    const QPoint offCentre = help->frameGeometry().center() - editor.frameGeometry().center();
    EXPECT_LE(offCentre.manhattanLength(), 2) << offCentre.x() << "," << offCentre.y();

    const QList<QLabel*> labels = help->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 4);
    for (const QLabel* label : labels) {
        const std::string name = label->objectName().toStdString();
        EXPECT_FALSE(label->text().isEmpty()) << name;
        // A label that wraps needs the height its text takes at the present width; one that does
        // not wrap needs its size hint. A smaller label would cut off text.
        const QSize needed =
            label->wordWrap() ? QSize(label->width(), label->heightForWidth(label->width())) : label->sizeHint();
        EXPECT_GE(label->height(), needed.height()) << name;
        EXPECT_GE(label->width(), needed.width()) << name;
        EXPECT_TRUE(help->rect().contains(label->geometry())) << name;
        // Every label is compared with all the others, skipping itself, so an overlap of two
        // neighbours is found wherever they stand.
        for (const QLabel* other : labels)
            EXPECT_TRUE(other == label || !other->geometry().intersects(label->geometry()))
                << name << " overlaps " << other->objectName().toStdString();
    }
    // At the narrowest the labels still hold their text, one below the other.
    help->resize(help->width() / 2, help->height());
    const QLabel* intro = help->findChild<QLabel*>(QStringLiteral("lblText_0"));
    const QLabel* example = help->findChild<QLabel*>(QStringLiteral("lblText_1"));
    EXPECT_GE(intro->height(), intro->heightForWidth(intro->width()));
    EXPECT_GE(example->y(), intro->geometry().bottom());
}

TEST_F(FormatEditorFixture, EveryToolbarButtonShowsItsPictureBesideItsText)
{
    open().show();
    auto* toolbar = child<QToolBar>("tbrMain");
    for (const char* key : {"tbrOptions", "tbrNew", "tbrEdit", "tbrDelete", "tbrSave", "tbrCancel", "tbrHelp"}) {
        auto* tool = qobject_cast<QToolButton*>(toolbar->widgetForAction(button(key)));
        ASSERT_TRUE(tool) << key;
        EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonTextBesideIcon) << key;
        EXPECT_FALSE(tool->icon().isNull()) << key;
        // What the screen shows changes when the picture is taken away: it was drawn.
        const QImage shown = tool->grab().toImage();
        // Having an icon does not prove that it is drawn, as a text-only button would hide it. If
        // the two grabs were equal, the picture had no part in what was shown.
        tool->setIcon(QIcon());
        EXPECT_NE(tool->grab().toImage(), shown) << key;
    }
}

TEST_F(FormatEditorFixture, HostContract)
{
    ucFormatEditor& editor = open();
    EXPECT_EQ(editor.objectName(), QStringLiteral("ucFormatEditor"));
    IFrame* frame = qobject_cast<IFrame*>(&editor);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->Key(), QStringLiteral("ucFormatEditor"));
    EXPECT_EQ(frame->AppTitle(), QStringLiteral("Format Editor"));
    EXPECT_EQ(frame->AppImageKey(), QStringLiteral("ucFormatEditor"));
    EXPECT_EQ(frame->AppToolbar(), child<QToolBar>("tbrMain"));
    EXPECT_FALSE(frame->AppImage().isNull());
    EXPECT_EQ(raisedBy([&] { frame->AppDescription(); }).Number, ErrorNumbers::NotImplemented);
    // Called twice on purpose: the status text must appear once, so a repeated call does not
    // announce the start again.
    frame->Initialize();
    frame->Initialize();
    EXPECT_EQ(statusTexts(), QStringList({QStringLiteral("Format Editor: Initializing...")}));
    // A host finds these interfaces by qobject_cast, which succeeds only if the class declares
    // them to Qt; inheriting from them is not enough.
    EXPECT_TRUE(qobject_cast<ISettings*>(&editor));
    EXPECT_TRUE(qobject_cast<IPageLifecycle*>(&editor));
}
