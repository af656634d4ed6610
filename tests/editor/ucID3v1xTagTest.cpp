/*
 * Tests the tag panel, which shows one ID3v1 tag or the common values of several and writes its
 * boxes back into the tag it holds. Tests hand over a tag, let the panel show it, act on the
 * fields by key, mouse or code, and then read the boxes, the tag or the changed flags. Greying
 * marks a field without one common value, and a flag records that the user filled such a field.
 * Further tests cover typing limits across undo, redo and paste, the field menu, the Enter and
 * Escape signals, genre choice and focus.
 */
#include "Mp3Fixture.h"
#include "ScriptedPrompt.h"
#include "TempDir.h"

#include "core/AppError.h"
#include "editor/modTag.h"
#include "editor/ucID3v1xTag.h"
#include "widgets/TextHold.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <fennick/Tag.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Builds a tag with fixed texts. Type and track are set independently, so a V1.0 tag that still
// carries a track number can be made; genre 255 is the one the list shows as "<Undefined>".
std::shared_ptr<fennick::Tag> makeTag(fennick::EID3TagConstants type, int track = 0, int genre = 255,
                                      const char* year = "1999")
{
    auto tag = std::make_shared<fennick::Tag>();
    tag->setTitle("Song");
    tag->setArtist("Band");
    tag->setAlbum("Record");
    tag->setYear(year);
    tag->setComment("Note");
    tag->setTrack(static_cast<int16_t>(track));
    tag->setGenre(static_cast<uint8_t>(genre));
    tag->setTagType(type);
    return tag;
}

// Keeps one panel per test and finds its children by object name. The prompt is declared first, so
// it is in place before the panel is built and outlives it.
class TagPanel : public ::testing::Test {
protected:
    ScriptedPrompt prompt;
    ucID3v1xTag panel;

    QLineEdit* field(const char* name) const { return panel.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QComboBox* genres() const { return panel.findChild<QComboBox*>(QStringLiteral("cmbGenre")); }
    QLabel* genreNumber() const { return panel.findChild<QLabel*>(QStringLiteral("lblGenreByte")); }
    QAction* menuItem(const char* name) const
    {
        return panel.findChild<QMenu*>(QStringLiteral("mnuFormat"))->findChild<QAction*>(QString::fromLatin1(name));
    }
    // Two steps in this order: the panel is given the tag, then Show copies its values into the
    // boxes.
    void show(const std::shared_ptr<fennick::Tag>& tag)
    {
        panel.setID3v1xTag(tag);
        panel.Show();
    }
    // Chooses the genre as a user does: by its entry in the list.
    void choose(const QString& genre)
    {
        const int index = genres()->findText(genre);
        ASSERT_GE(index, 0) << genre.toStdString();
        genres()->setCurrentIndex(index);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit genres()->activated(index);
    }
    // Types a genre's name over the list's text and presses Enter.
    void typeGenre(const QString& name)
    {
        QLineEdit* typed = genres()->lineEdit();
        // The selection makes the typed name replace the text shown instead of adding to it.
        typed->selectAll();
        QTest::keyClicks(typed, name);
        QTest::keyClick(typed, Qt::Key_Return);
    }
    // The choice is queued before the click because the menu runs during it. An empty optional
    // closes the menu without choosing, and a choice still queued afterwards shows that no menu
    // opened.
    void rightClick(QLineEdit* box, std::optional<QString> choice)
    {
        prompt.menuChoices.push_back(std::move(choice));
        QTest::mouseClick(box, Qt::RightButton);
    }
    // The order is title, artist, album, year, genre, track, comment; tests compare the flags by
    // position, so the fourth value is the year.
    std::vector<bool> changedFlags() const
    {
        return {panel.TitleChanged(), panel.ArtistChanged(), panel.AlbumChanged(),  panel.YearChanged(),
                panel.GenreChanged(), panel.TrackChanged(),  panel.CommentChanged()};
    }
    std::vector<QWidget*> allFields() const
    {
        return {field("txtTitle"), field("txtArtist"), field("txtAlbum"),  field("txtYear"),
                genres(),          field("txtTrack"),  field("txtComment")};
    }

    // A box or dialog that a test did not plan for makes it fail, even when its own checks pass.
    void TearDown() override { EXPECT_TRUE(prompt.unexpected.isEmpty()) << prompt.unexpected.join(u'|').toStdString(); }
};

} // namespace

TEST_F(TagPanel, StartsDisabledAndEmptyWithTheGenreListSorted)
{
    EXPECT_FALSE(panel.Enabled());
    EXPECT_FALSE(field("txtTitle")->isEnabled());
    // The genre number stays enabled although the panel around it is disabled.
    EXPECT_TRUE(genreNumber()->isEnabled());
    EXPECT_EQ(panel.TagType(), fennick::ID3Unknown);
    EXPECT_EQ(genres()->currentText(), QStringLiteral("<Undefined>"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("255"));
    // 148 named genres and the "<Undefined>" entry.
    ASSERT_EQ(genres()->count(), 149);
    EXPECT_EQ(genres()->itemText(0), QStringLiteral("<Undefined>"));
    EXPECT_EQ(genres()->itemData(0).toInt(), 255);
    // Entry 0 is "<Undefined>" and stands outside the sorting, so the first pair compared is 1 and
    // 2.
    for (int i = 2; i < genres()->count(); ++i)
        EXPECT_LE(QString::compare(genres()->itemText(i - 1), genres()->itemText(i), Qt::CaseInsensitive), 0);
    EXPECT_EQ(panel.VisibilityMode(), 0);
    EXPECT_EQ(panel.TagCount(), 0);
    EXPECT_EQ(changedFlags(), std::vector<bool>(7, false));
    for (const char* name : {"cmdPrevious", "cmdNext"})
        EXPECT_FALSE(panel.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&panel));
}

TEST_F(TagPanel, ShowsATagAndReadsItBack)
{
    // The second case gives a V1.0 tag track 9: the box stays empty, and reading back sets the
    // track to 0. A V1.1 track is padded to two digits, so 7 shows as "07".
    const struct {
        fennick::EID3TagConstants type;
        int track;
        const char* shown;
        int readTrack;
        fennick::EID3TagConstants readType;
    } cases[] = {
        {fennick::ID3V1, 0, "", 0, fennick::ID3V1},
        {fennick::ID3V1, 9, "", 0, fennick::ID3V1},
        {fennick::ID3V11, 7, "07", 7, fennick::ID3V11},
        // Three digits from a file stay whole though a user types two at most.
        {fennick::ID3V11, 200, "200", 200, fennick::ID3V11},
    };
    for (const auto& c : cases) {
        const auto tag = makeTag(c.type, c.track, 17);
        show(tag);
        EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("Song"));
        EXPECT_EQ(field("txtArtist")->text(), QStringLiteral("Band"));
        EXPECT_EQ(field("txtAlbum")->text(), QStringLiteral("Record"));
        EXPECT_EQ(field("txtYear")->text(), QStringLiteral("1999"));
        EXPECT_EQ(field("txtComment")->text(), QStringLiteral("Note"));
        EXPECT_EQ(genres()->currentText(), QStringLiteral("Rock"));
        EXPECT_EQ(genreNumber()->text(), QStringLiteral("17"));
        EXPECT_EQ(field("txtTrack")->text(), QString::fromLatin1(c.shown)) << c.track;

        const auto back = panel.ID3v1xTag();
        // ID3v1xTag() writes the boxes into the tag that was handed over and returns that same
        // object, so the caller's tag changes too.
        EXPECT_EQ(back, tag) << "the held tag itself";
        EXPECT_EQ(back->Track(), c.readTrack) << c.track;
        EXPECT_EQ(back->TagType(), c.readType) << c.track;
        EXPECT_EQ(back->Genre(), 17);
        EXPECT_EQ(back->Title(), "Song");
    }

    // The type follows the track box on reading. None of these texts gives a track above 0, so
    // each turns the tag into V1.0, though -5 is still stored as the number.
    for (const auto& [typed, track] : std::vector<std::pair<QString, int>>{{"0", 0}, {"-5", -5}, {"ab", 0}}) {
        field("txtTrack")->setText(typed);
        const auto back = panel.ID3v1xTag();
        EXPECT_EQ(back->Track(), track) << typed.toStdString();
        EXPECT_EQ(back->TagType(), fennick::ID3V1) << typed.toStdString();
    }
}

TEST_F(TagPanel, MembersReachTheHeldTagOnlyAndTextsStayUnicode)
{
    const auto tag = makeTag(fennick::ID3V11, 3);
    show(tag);
    // The setters change the held tag at once and leave the boxes alone. The values are checked
    // through the getters, because ID3v1xTag() would copy the old box texts back over them.
    panel.setTitle(QStringLiteral("Café"));
    panel.setTrack(4);
    panel.setGenre(0);
    panel.setTagType(fennick::ID3V1);
    EXPECT_EQ(tag->Title(), "Café");
    EXPECT_EQ(panel.Title(), QStringLiteral("Café"));
    EXPECT_EQ(panel.Track(), 4);
    EXPECT_EQ(panel.Genre(), 0);
    EXPECT_EQ(panel.TagType(), fennick::ID3V1);
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("Song")) << "the boxes are not touched";
}

TEST_F(TagPanel, AGenreTheListLacksShowsAsNotDefined)
{
    show(makeTag(fennick::ID3V1, 0, 200));
    // The list has no entry for 200, so the text carries the number itself; reading back must
    // return 200 and not 255.
    EXPECT_EQ(genres()->currentText(), QStringLiteral("<Not defined (200)>"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("200"));
    EXPECT_EQ(panel.ID3v1xTag()->Genre(), 200);
}

// A box that cannot show its text whole scrolls it to the cursor: the picture with the cursor at the end then
// differs from the one with the cursor at the start.
bool showsWhole(QLineEdit* box, const QString& text)
{
    box->setText(text);
    box->setCursorPosition(0);
    // Both pictures show the same text and size, so a difference can come only from the cursor
    // position and the scrolling it causes.
    const QImage atStart = box->grab().toImage();
    box->setCursorPosition(static_cast<int>(text.size()));
    return box->grab().toImage() == atStart;
}

TEST_F(TagPanel, YearAndTrackShowTheirLongestValueWholeInTheFontInUse)
{
    panel.Enabled(true);
    panel.show();
    // 0 stands for the font the panel already has; 14 points then checks that the boxes grow with
    // a font set later.
    for (const qreal points : {0.0, 14.0}) {
        if (points > 0) {
            QFont larger = panel.font();
            larger.setPointSizeF(points);
            panel.setFont(larger);
        }
        // Lets the layout react to the new font before the boxes are measured by their pictures.
        QApplication::processEvents();
        EXPECT_TRUE(showsWhole(field("txtYear"), QStringLiteral("8888"))) << points;
        EXPECT_TRUE(showsWhole(field("txtTrack"), QStringLiteral("88"))) << points;
    }
    // The check itself sees a cut: a box one character too narrow scrolls.
    QLineEdit narrow;
    // Room for three digits, filled with four.
    narrow.resize(TextHold::widthFor(&narrow, QStringLiteral("888")), narrow.sizeHint().height());
    narrow.show();
    EXPECT_FALSE(showsWhole(&narrow, QStringLiteral("8888")));
}

TEST_F(TagPanel, LengthLimitsBindTypingOnly)
{
    panel.Enabled(true);
    QLineEdit* track = field("txtTrack");
    // The third digit is refused, so "123" leaves "12"; the year and title stop at 4 and 30 in the
    // same way.
    track->clear();
    QTest::keyClicks(track, QStringLiteral("123"));
    EXPECT_EQ(track->text(), QStringLiteral("12"));
    QLineEdit* year = field("txtYear");
    QTest::keyClicks(year, QStringLiteral("199912"));
    EXPECT_EQ(year->text(), QStringLiteral("1999"));
    QLineEdit* title = field("txtTitle");
    QTest::keyClicks(title, QString(31, QLatin1Char('x')));
    EXPECT_EQ(title->text().size(), 30);
    // Text set by code stays whole. QLineEdit's own maxLength would cut these 40 characters, so
    // the limit cannot simply be left to it.
    title->setText(QString(40, QLatin1Char('y')));
    EXPECT_EQ(title->text().size(), 40);
}

// Keys as a user presses them in a box: B Backspace, D Delete, Z Ctrl+Z, Y Ctrl+Y, R Ctrl+Shift+Z, V Ctrl+V,
// any other character typed.
static void pressKeys(QLineEdit* box, const std::string& keys)
{
    // The six capitals are commands, so text passed through here must avoid them; the callers type
    // lower-case letters.
    for (const char key : keys) {
        switch (key) {
        case 'B':
            QTest::keyClick(box, Qt::Key_Backspace);
            break;
        case 'D':
            QTest::keyClick(box, Qt::Key_Delete);
            break;
        case 'Z':
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
            break;
        case 'Y':
            QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
            break;
        case 'R':
            QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        case 'V':
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            break;
        default:
            QTest::keyClicks(box, QString(QLatin1Char(key)));
        }
    }
}

// The comment box of a file's tag with a track: limited to 28 characters while it holds the file's 30. Undo,
// redo and paste hold the limit as typing does, and the file's longer text only shrinks.
TEST_F(TagPanel, TypedLimitsHoldAfterUndoRedoAndPaste)
{
    const QString loaded = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234");
    const std::string twenty(20, 'x');
    // First case: the box holds 30 characters. Backspace takes the "1" and Delete the "2", which
    // leaves 28; the undo brings the "2" back and makes 29. That is over the limit of 28, so none
    // of the twenty x goes in. In the cases with five Backspaces 25 characters remain, and three
    // more, typed or pasted, fill the box.
    const struct {
        const char* what;
        std::string keys; // pressed with the cursor before "234"
        QString clipboard;
        QString expected;
    } cases[] = {
        {"undo of a delete after a backspace, then typing",
         "BDZ" + twenty,
         {},
         QStringLiteral("abcdefghijklmnopqrstuvwxyz234")},
        {"both undone, then typing", "BDZZ" + twenty, {}, loaded},
        {"undone and redone with Ctrl+Y, then typing",
         "BDZY" + twenty,
         {},
         QStringLiteral("abcdefghijklmnopqrstuvwxyz34")},
        {"undone and redone with Ctrl+Shift+Z, then typing",
         "BDZR" + twenty,
         {},
         QStringLiteral("abcdefghijklmnopqrstuvwxyz34")},
        {"typing up to the limit undone and redone, then typing",
         "BBBBBxxxZR" + twenty,
         {},
         QStringLiteral("abcdefghijklmnopqrstuvxxx234")},
        {"a paste after an undo", "BDZV", QStringLiteral("pasted"), QStringLiteral("abcdefghijklmnopqrstuvwxyz234")},
        {"a paste that fits, undone, and a longer one", "BBBBBVZVV", QStringLiteral("pqr"),
         QStringLiteral("abcdefghijklmnopqrstuvpqr234")},
        {"a paste that does not fit", "BBV", QStringLiteral("pasted"), QStringLiteral("abcdefghijklmnopqrstuvwxy234")},
        {"a paste, undone and redone, then typing", "BBBBBVZY" + twenty, QStringLiteral("pqr"),
         QStringLiteral("abcdefghijklmnopqrstuvpqr234")},
    };
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLineEdit* comment = field("txtComment");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto tag = makeTag(fennick::ID3V11, 7);
        tag->setComment(loaded.toStdString());
        show(tag);
        panel.Enabled(true);
        ASSERT_EQ(comment->text(), loaded);
        // A click gives the box the focus as a user would; End and three steps left then put the
        // cursor between "1" and "234", wherever the click landed.
        QTest::mouseClick(comment, Qt::LeftButton, {}, QPoint(comment->width() - 3, comment->height() / 2));
        QTest::keyClick(comment, Qt::Key_End);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(comment, Qt::Key_Left);
        // Set anew for each case, so a text from the case before cannot be pasted.
        QApplication::clipboard()->setText(c.clipboard);
        pressKeys(comment, c.keys);
        EXPECT_EQ(comment->text().toStdString(), c.expected.toStdString());
    }
}

// A redo brings back what was typed while the limit was higher, as an undo brings back what the box held;
// typing on stays bound by the limit.
TEST_F(TagPanel, ARedoAfterTheLimitFellBringsBackTheTypedTextWholeAndNoMore)
{
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLineEdit* comment = field("txtComment");
    QLineEdit* track = field("txtTrack");
    const QString typed(30, QLatin1Char('x'));
    for (const char* redo : {"Y", "R"}) {
        SCOPED_TRACE(redo);
        show(makeTag(fennick::ID3V1));
        panel.Enabled(true);
        ASSERT_EQ(track->text(), QString());
        QTest::mouseClick(comment, Qt::LeftButton);
        QTest::keyClick(comment, Qt::Key_End);
        // Four Backspaces remove "Note", the comment that makeTag sets.
        pressKeys(comment, "BBBB");
        QTest::keyClicks(comment, typed);
        ASSERT_EQ(comment->text(), typed) << "30 characters without a track";
        // One undo takes back all 30 typed characters together but not the Backspaces before them,
        // so the box is empty and one redo can restore the whole run.
        pressKeys(comment, "Z");
        ASSERT_EQ(comment->text(), QString());
        // A track leaves the comment 28 characters.
        QTest::mouseClick(track, Qt::LeftButton);
        QTest::keyClicks(track, QStringLiteral("7"));
        QTest::mouseClick(comment, Qt::LeftButton);
        pressKeys(comment, redo);
        EXPECT_EQ(comment->text().toStdString(), typed.toStdString());
        // The redo brought back 30 characters while the limit is now 28, so further typing is
        // refused.
        pressKeys(comment, "yyyyy");
        EXPECT_EQ(comment->text().toStdString(), typed.toStdString());
        // Backspace leaves 29, still one above the limit, so the y is refused and the text ends
        // one x shorter.
        pressKeys(comment, "By");
        EXPECT_EQ(comment->text().toStdString(), typed.chopped(1).toStdString());
    }
}

TEST_F(TagPanel, AThreeDigitTrackFromAFileTakesNoMoreTypedDigits)
{
    show(makeTag(fennick::ID3V11, 255));
    panel.Enabled(true);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    QLineEdit* track = field("txtTrack");
    ASSERT_EQ(track->text(), QStringLiteral("255"));
    // A click close to the right edge puts the cursor behind the last digit, where more digits
    // would be added.
    QTest::mouseClick(track, Qt::LeftButton, {}, QPoint(track->width() - 3, track->height() / 2));
    ASSERT_EQ(track->cursorPosition(), 3);
    EXPECT_NO_THROW(QTest::keyClicks(track, QStringLiteral("123")));
    EXPECT_EQ(track->text(), QStringLiteral("255"));
    // 255 already has more than the two digits a user may type; it must read back unchanged and
    // not be cut to 25.
    EXPECT_EQ(panel.ID3v1xTag()->Track(), 255);
}

TEST_F(TagPanel, SeveralFilesGreyEveryFieldAndFlagOnlyWhatTheUserFills)
{
    show(makeTag(fennick::ID3V11, 5, 17));
    panel.setVisibilityMode(1);
    // The mode is set with 1 but reads back as -1, so callers should test it against 0 and not
    // against 1.
    EXPECT_EQ(panel.VisibilityMode(), -1);
    for (QWidget* f : allFields())
        EXPECT_TRUE(ucID3v1xTag::isGreyed(f)) << f->objectName().toStdString();
    for (const char* name : {"txtTitle", "txtArtist", "txtAlbum", "txtYear", "txtTrack", "txtComment"})
        EXPECT_EQ(field(name)->text(), QString()) << name;
    EXPECT_EQ(genres()->currentText(), QStringLiteral("<Undefined>"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("255"));
    // Emptying and greying the fields is no edit, so no flag may be set yet.
    EXPECT_EQ(changedFlags(), std::vector<bool>(7, false));
    // The background is the button face while greyed.
    EXPECT_EQ(field("txtYear")->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Button));

    panel.Enabled(true);
    // The first typed character ends the greying of this one field and sets its flag; the others
    // stay as they are.
    QTest::keyClicks(field("txtYear"), QStringLiteral("2001"));
    EXPECT_FALSE(ucID3v1xTag::isGreyed(field("txtYear")));
    EXPECT_EQ(field("txtYear")->palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
    EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtTitle")));
    EXPECT_EQ(changedFlags(), std::vector<bool>({false, false, false, true, false, false, false}));

    // "<Undefined>" is what a greyed list shows: choosing it is no edit.
    choose(QStringLiteral("<Undefined>"));
    EXPECT_TRUE(ucID3v1xTag::isGreyed(genres()));
    EXPECT_FALSE(panel.GenreChanged());
    choose(QStringLiteral("Rock"));
    EXPECT_FALSE(ucID3v1xTag::isGreyed(genres()));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("17"));
    EXPECT_TRUE(panel.GenreChanged());

    // Clear and setVisibilityMode differ here: Clear ends the greying and resets the mode but
    // keeps the flags, while setting the mode, even to the same 0, resets them.
    panel.Clear();
    EXPECT_TRUE(panel.YearChanged()) << "Clear keeps the flags";
    EXPECT_TRUE(panel.GenreChanged());
    EXPECT_EQ(panel.VisibilityMode(), 0);
    for (QWidget* f : allFields())
        EXPECT_FALSE(ucID3v1xTag::isGreyed(f)) << f->objectName().toStdString();

    panel.setVisibilityMode(0);
    EXPECT_EQ(changedFlags(), std::vector<bool>(7, false));
}

TEST_F(TagPanel, ChoosingAGenreOnADisabledOrWhiteListOnlySetsTheNumber)
{
    // A flag needs an enabled panel and a greyed list together. Here the panel is disabled, in the
    // second half the list is white, and in both the choice changes the number without setting the
    // flag.
    panel.setVisibilityMode(1);
    choose(QStringLiteral("Rock"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("17"));
    EXPECT_TRUE(ucID3v1xTag::isGreyed(genres())) << "disabled panel";
    EXPECT_FALSE(panel.GenreChanged());

    panel.setVisibilityMode(0);
    panel.Enabled(true);
    choose(QStringLiteral("Blues"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("0"));
    EXPECT_FALSE(panel.GenreChanged());
    // Without a flag the choice still counts: reading the tag back returns Blues, number 0.
    EXPECT_EQ(panel.ID3v1xTag()->Genre(), 0);
}

TEST_F(TagPanel, EnterAndEscapeReleasedWithoutModifiersTellTheHost)
{
    panel.Enabled(true);
    QSignalSpy apply(&panel, &ucID3v1xTag::applyValues);
    QSignalSpy cancel(&panel, &ucID3v1xTag::cancelValues);
    QLineEdit* year = field("txtYear");
    // keyClick presses and releases. Return and the keypad's Enter count once each; the same keys
    // with Shift or Ctrl, Escape with Alt, and a letter count for nothing.
    QTest::keyClick(year, Qt::Key_Return);
    QTest::keyClick(year, Qt::Key_Enter);
    QTest::keyClick(year, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(year, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(year, Qt::Key_Escape, Qt::AltModifier);
    QTest::keyClick(year, Qt::Key_A);
    EXPECT_EQ(apply.count(), 2);
    EXPECT_EQ(cancel.count(), 0);
    QTest::keyClick(field("txtComment"), Qt::Key_Escape);
    EXPECT_EQ(cancel.count(), 1);
    // Enter goes down while another key is still held.
    QTest::keyPress(year, Qt::Key_A);
    QTest::keyPress(year, Qt::Key_Return);
    QTest::keyRelease(year, Qt::Key_A);
    QTest::keyRelease(year, Qt::Key_Return);
    EXPECT_EQ(apply.count(), 3);
    // The genre list raises neither.
    QTest::keyClick(genres(), Qt::Key_Return);
    EXPECT_EQ(apply.count(), 3);
}

TEST_F(TagPanel, AKeyPressedInAMessageBoxDoesNothingWhenItComesUpInAField)
{
    panel.Enabled(true);
    QSignalSpy apply(&panel, &ucID3v1xTag::applyValues);
    QSignalSpy cancel(&panel, &ucID3v1xTag::cancelValues);
    // Enter or Escape closes the box as it goes down; it comes up in the field that has the focus again.
    for (const Qt::Key code : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        // A release with no press before it in this field, as after a closed message box.
        QTest::keyRelease(field("txtTitle"), code);
        // Pressed in one field, released in another.
        QTest::keyPress(field("txtArtist"), code);
        // The title field must ask whether it saw the press itself; a press seen by the artist
        // field does not count. So each field needs its own record of the key.
        QTest::keyRelease(field("txtTitle"), code);
    }
    EXPECT_EQ(apply.count(), 0);
    EXPECT_EQ(cancel.count(), 0);
}

TEST_F(TagPanel, FieldMenuConvertsCaseAndKeepsTheModeForTheNextField)
{
    panel.Enabled(true);
    QLineEdit* title = field("txtTitle");
    QLineEdit* artist = field("txtArtist");
    title->clear();

    // With an empty field there is nothing to convert or select, so those entries are off; Cancel
    // stays available.
    rightClick(title, std::nullopt);
    for (const char* item : {"mnuProperCase", "mnuUpperCase", "mnuLowerCase", "mnuSelectAll"})
        EXPECT_FALSE(menuItem(item)->isEnabled()) << item;
    EXPECT_TRUE(menuItem("mnuCancel")->isEnabled());

    title->setText(QStringLiteral("  word  "));
    title->deselect();
    // Converting also trims: the two spaces on each side are gone afterwards.
    rightClick(title, QStringLiteral("mnuUpperCase"));
    EXPECT_TRUE(menuItem("mnuSelectAll")->isEnabled());
    EXPECT_TRUE(menuItem("mnuUpperCase")->isEnabled());
    EXPECT_EQ(title->text(), QStringLiteral("WORD"));

    artist->setText(QStringLiteral("band"));
    // Opening the menu is enough to change the text, because the mode chosen last, upper case, is
    // applied again to whichever field is clicked.
    rightClick(artist, std::nullopt);
    EXPECT_EQ(artist->text(), QStringLiteral("BAND")) << "closing without a choice keeps the last mode";

    artist->setText(QStringLiteral("the BAND"));
    // Proper case also lowers letters inside a word, so "BAND" becomes "Band".
    rightClick(artist, QStringLiteral("mnuProperCase"));
    EXPECT_EQ(artist->text(), QStringLiteral("The Band"));

    // Year, Track and a disabled field have no menu.
    rightClick(field("txtYear"), std::nullopt);
    // The queued choice was not taken, which shows that no menu opened. It is then removed, or the
    // next menu would use it up.
    EXPECT_EQ(prompt.menuChoices.size(), 1u);
    prompt.menuChoices.clear();
    panel.Enabled(false);
    rightClick(title, std::nullopt);
    EXPECT_EQ(prompt.menuChoices.size(), 1u);
    prompt.menuChoices.clear();
}

TEST_F(TagPanel, FieldMenuEditCommandsActOnTheFieldAndWriteNothingBack)
{
    panel.Enabled(true);
    QLineEdit* album = field("txtAlbum");
    album->setText(QStringLiteral(" live at home "));
    // Starts after the leading space, so exactly "live" is copied.
    album->setSelection(1, 4);
    rightClick(album, QStringLiteral("mnuCopy"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("live"));
    // The outer spaces show the difference from the case entries: after a copy the text is neither
    // trimmed nor converted.
    EXPECT_EQ(album->text(), QStringLiteral(" live at home ")) << "an edit command writes nothing back";
    EXPECT_TRUE(menuItem("mnuCut")->isEnabled());

    // The leading space and "live" are deleted together, which leaves " at home " for the undo to
    // reverse.
    album->setSelection(0, 5);
    rightClick(album, QStringLiteral("mnuDelete"));
    EXPECT_TRUE(menuItem("mnuPaste")->isEnabled()) << "the clipboard holds text now";
    EXPECT_EQ(album->text(), QStringLiteral(" at home "));

    rightClick(album, QStringLiteral("mnuUndo"));
    EXPECT_EQ(album->text(), QStringLiteral(" live at home "));

    album->deselect();
    rightClick(album, QStringLiteral("mnuSelectAll"));
    EXPECT_EQ(album->selectedText(), QStringLiteral(" live at home "));
}

TEST_F(TagPanel, AddedTagsGreyOnlyTheFieldsInWhichTheyDiffer)
{
    panel.AddMP3Tag(makeTag(fennick::ID3V11, 4, 17, "1999"), QStringLiteral("/a.mp3"));
    EXPECT_EQ(field("txtTrack")->text(), QString()) << "the copy has no tag type";
    // Differs from the first tag only in the year, so that field alone loses its value and turns
    // grey.
    panel.AddMP3Tag(makeTag(fennick::ID3V11, 4, 17, "2000"), QStringLiteral("/b.mp3"));
    EXPECT_EQ(panel.TagCount(), 2);
    EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtYear")));
    EXPECT_EQ(field("txtYear")->text(), QString());
    for (const char* name : {"txtTitle", "txtArtist", "txtAlbum", "txtComment", "txtTrack"})
        EXPECT_FALSE(ucID3v1xTag::isGreyed(field(name))) << name;
    EXPECT_FALSE(ucID3v1xTag::isGreyed(genres()));
    EXPECT_EQ(field("txtTitle")->text(), QStringLiteral("Song"));
    EXPECT_EQ(genres()->currentText(), QStringLiteral("Rock"));

    // The year equals the second tag's, but the first had 1999, so the field must stay grey. The
    // genre differs for the first time here and turns grey as well.
    panel.AddMP3Tag(makeTag(fennick::ID3V11, 4, 0, "2000"), QString());
    EXPECT_TRUE(ucID3v1xTag::isGreyed(genres()));
    EXPECT_EQ(genres()->currentText(), QStringLiteral("<Undefined>"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("255"));
    EXPECT_TRUE(ucID3v1xTag::isGreyed(field("txtYear"))) << "a greyed field stays greyed";

    // The hidden step buttons walk the added tags.
    QTest::mouseClick(panel.findChild<QPushButton*>(QStringLiteral("cmdNext")), Qt::LeftButton);
    // After the three Next presses the panel shows the third tag, the only one with genre 0; two
    // steps back reach the first, the only one from 1999.
    panel.findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
    panel.findChild<QPushButton*>(QStringLiteral("cmdNext"))->click();
    EXPECT_EQ(field("txtYear")->text(), QStringLiteral("2000"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("0"));
    panel.findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->click();
    panel.findChild<QPushButton*>(QStringLiteral("cmdPrevious"))->click();
    EXPECT_EQ(field("txtYear")->text(), QStringLiteral("1999"));

    panel.Clear();
    EXPECT_EQ(panel.TagCount(), 0);
    // A null tag is refused with an AppError instead of being counted.
    EXPECT_THROW(panel.AddMP3Tag(nullptr, QString()), AppError);
}

TEST_F(TagPanel, LoadTagReadsAFileThroughTheTagLibrary)
{
    TempDir dir;
    Mp3Fixture::Recipe tagged;
    tagged.withId3v1 = true;
    // In the order title, artist, album, year, comment, track, genre.
    tagged.tag = {"Title", "Artist", "Album", "2003", "Comment", 9, 17};
    const std::string v11 = dir.file("v11.mp3");
    Mp3Fixture::write(v11, tagged);
    // A track of -1 writes a tag without a track number, which is then read as V1.0.
    tagged.tag.track = -1;
    const std::string v10 = dir.file("v10.mp3");
    Mp3Fixture::write(v10, tagged);
    const std::string bare = dir.file("bare.mp3");
    Mp3Fixture::write(bare, Mp3Fixture::Recipe{});

    EXPECT_EQ(modTag::LoadTag(QString::fromStdString(v11), panel), QStringLiteral("ID3 Tag V1.1 found."));
    EXPECT_EQ(panel.TagType(), fennick::ID3V11);
    EXPECT_EQ(field("txtTrack")->text(), QStringLiteral("09"));
    EXPECT_EQ(field("txtArtist")->text(), QStringLiteral("Artist"));
    EXPECT_EQ(genres()->currentText(), QStringLiteral("Rock"));

    EXPECT_EQ(modTag::LoadTag(QString::fromStdString(v10), panel), QStringLiteral("ID3 Tag V1.0 found."));
    // The "09" of the file loaded before must not stay behind.
    EXPECT_EQ(field("txtTrack")->text(), QString());
    EXPECT_EQ(field("txtComment")->text(), QStringLiteral("Comment"));

    // A file without a tag also has to empty the panel, which still shows the values of v10. A
    // missing file gets the same answer and raises no error.
    EXPECT_EQ(modTag::LoadTag(QString::fromStdString(bare), panel), QStringLiteral("There's no Tag available."));
    EXPECT_EQ(panel.TagType(), fennick::ID3Unknown);
    EXPECT_EQ(field("txtTitle")->text(), QString());
    EXPECT_EQ(genres()->currentText(), QStringLiteral("<Undefined>"));
    EXPECT_EQ(modTag::LoadTag(QString::fromStdString(dir.file("missing.mp3")), panel),
              QStringLiteral("There's no Tag available."));
}

// A genre name typed in full is that genre: the number written is the one the text names, so the shown
// genre is the one saved.
TEST_F(TagPanel, AGenreNameTypedInFullChoosesThatGenre)
{
    // Starts from a different genre, number 12, so 17 can come only from the typed name.
    show(makeTag(fennick::ID3V11, 7, 12));
    panel.Enabled(true);
    typeGenre(QStringLiteral("Rock"));
    EXPECT_EQ(genreNumber()->text(), QStringLiteral("17"));
    EXPECT_EQ(panel.ID3v1xTag()->Genre(), 17);
}

// The list's arrow keys move on from the genre the panel shows, not from one chosen for an earlier file.
TEST_F(TagPanel, GenreKeysMoveOnFromTheShownGenre)
{
    // Three ways in which the shown genre changes by code and not by the user: a tag with no
    // genre, a tag with another one, and the greying for several files.
    const struct {
        const char* shown;
        std::function<void()> show;
    } cases[] = {
        {"<Undefined>", [this] { show(makeTag(fennick::ID3V1, 0, 255)); }},
        {"Other", [this] { show(makeTag(fennick::ID3V11, 7, 12)); }},
        {"<Undefined>", [this] { panel.setVisibilityMode(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // The file before: the user chose Rock by name.
        panel.setVisibilityMode(0);
        show(makeTag(fennick::ID3V11, 7, 12));
        panel.Enabled(true);
        // Leaves the list standing on Rock. If the list kept that place when the next tag is
        // shown, Down would move on from Rock.
        typeGenre(QStringLiteral("Rock"));
        ASSERT_EQ(genreNumber()->text(), QStringLiteral("17"));
        panel.Enabled(false);

        c.show();
        panel.Enabled(true);
        const int entry = genres()->findText(QString::fromLatin1(c.shown));
        ASSERT_EQ(genres()->currentText(), QString::fromLatin1(c.shown));
        QLineEdit* typed = genres()->lineEdit();
        // Down must land on the entry after the shown one: from "<Undefined>", entry 0, that is
        // entry 1. Up then returns to it, and the number follows both times.
        QTest::keyClick(typed, Qt::Key_Down);
        EXPECT_EQ(genres()->currentText(), genres()->itemText(entry + 1));
        EXPECT_EQ(genreNumber()->text(), genres()->itemData(entry + 1).toString());
        QTest::keyClick(typed, Qt::Key_Up);
        EXPECT_EQ(genres()->currentText(), QString::fromLatin1(c.shown));
        EXPECT_EQ(genreNumber()->text(), genres()->itemData(entry).toString());
        panel.Enabled(false);
    }
}

// Qt hands the focus, and with it the keys, to a hidden field of an active window.
TEST_F(TagPanel, AHiddenPanelTakesNoKeys)
{
    QWidget window;
    // Declared after the window, so it is destroyed first and detaches itself; the window would
    // otherwise delete an object on the stack.
    QLineEdit other(&window);
    auto* shown = new ucID3v1xTag(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other.setFocus();
    shown->hide();
    // Enabling a visible panel moves the focus to its title field. While the panel is hidden that
    // must not happen, or the keys typed next would go into a field nobody sees.
    shown->Enabled(true);
    EXPECT_EQ(QApplication::focusWidget(), &other);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("typed"));
    EXPECT_EQ(shown->findChild<QLineEdit*>(QStringLiteral("txtTitle"))->text(), QString());
    shown->Enabled(false);
    shown->show();
    // The same call with the panel visible does move the focus, so the check above does not pass
    // merely because enabling never does so.
    shown->Enabled(true);
    EXPECT_EQ(QApplication::focusWidget(), shown->findChild<QLineEdit*>(QStringLiteral("txtTitle")));
}
