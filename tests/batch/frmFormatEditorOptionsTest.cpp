/*
 * Checks the options dialog that renames the placeholders of every format in a list, such as "Ti"
 * to "Song". setFormats fills the name boxes from the list and attaches the dialog to it; typing
 * then updates just the example, and Apply, OK or Enter writes the names into the formats.
 * Serialized formats show what was written, and a counting observer shows how often the list
 * announced it.
 */
#include "batch/frmFormatEditorOptions.h"

#include "core/ChangeManager.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Counts the announcements of the list, so that a test can tell one notification from none or from
// several.
struct CountingObserver : IObserver {
    int updates = 0;
    void Update(const std::shared_ptr<ISubject>&) override { ++updates; }
    QString Key() const override { return QStringLiteral("CountingObserver"); }
};

class OptionsFixture : public ::testing::Test {
protected:
    // The change manager has to exist before the observer is attached to the list.
    OptionsFixture()
    {
        g_pChangeManager = std::make_unique<ChangeManager>();
        modTagFormat::LoadDefaultTagFormats(formats);
        formats->Attach(&observer);
    }
    // Detaches while the change manager is still there. The dialog and the list are members, so
    // they are destroyed after this body, when the manager is already gone.
    ~OptionsFixture() override
    {
        formats->Detach(&observer);
        g_pChangeManager.reset();
    }

    QLineEdit* box(const char* name) const { return dialog.findChild<QLineEdit*>(QString::fromLatin1(name)); }
    QPushButton* button(const char* name) const { return dialog.findChild<QPushButton*>(QString::fromLatin1(name)); }
    // Items count from 1: the first built-in format is "Ar - Al - Tr.Ti" and the second "Ar - Ti".
    QString first() const { return formats->Item(1)->Serialize(); }

    std::shared_ptr<TagFormats> formats;
    CountingObserver observer;
    frmFormatEditorOptions dialog;
};

} // namespace

TEST(frmFormatEditorOptions, AnEmptyListGivesEmptyBoxesAndTheBuiltInExample)
{
    g_pChangeManager = std::make_unique<ChangeManager>();
    {
        // The inner block destroys the dialog before the change manager is reset.
        frmFormatEditorOptions dialog;
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("cmdOk"))->isEnabled());
        // The list has no formats to take names from, so the boxes stay empty and the example
        // falls back to its built-in names. Having a list at all is what enables OK.
        dialog.setFormats(std::make_shared<TagFormats>());
        for (const char* name : {"txtTitle", "txtArtist", "txtAlbum", "txtYear", "txtTrack"})
            EXPECT_TRUE(dialog.findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty()) << name;
        EXPECT_EQ(dialog.findChild<QLineEdit*>(QStringLiteral("txtExample"))->text(),
                  QStringLiteral("Ar - Al (Yr) - Tr.Ti"));
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdOk"))->isEnabled());
        EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel"))->isEnabled());
        EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("cmdApply"))->isEnabled());
    }
    g_pChangeManager.reset();
}

TEST_F(OptionsFixture, TypingChangesOnlyTheExampleUntilApplied)
{
    dialog.setFormats(formats);
    EXPECT_EQ(box("txtTitle")->text(), QStringLiteral("Ti"));
    EXPECT_FALSE(button("cmdApply")->isEnabled());
    // Setting the text from code emits textChanged just as typing does, so the example and the
    // Apply button follow.
    box("txtTitle")->setText(QStringLiteral("Song"));
    EXPECT_EQ(box("txtExample")->text(), QStringLiteral("Ar - Al (Yr) - Tr.Song"));
    EXPECT_TRUE(button("cmdApply")->isEnabled());
    EXPECT_EQ(first(), QStringLiteral("Ar - Al - Tr.Ti"));
    EXPECT_EQ(observer.updates, 0);
}

TEST_F(OptionsFixture, ApplyKeepsABlankNameAndCancelKeepsWhatWasApplied)
{
    dialog.setFormats(formats);
    // A blank box means "leave this name alone": the title stays "Ti", while "Band" replaces "Ar"
    // in each format that has it.
    box("txtTitle")->setText(QString());
    box("txtArtist")->setText(QStringLiteral("Band"));
    button("cmdApply")->click();
    EXPECT_EQ(first(), QStringLiteral("Band - Al - Tr.Ti"));
    EXPECT_EQ(formats->Item(2)->Serialize(), QStringLiteral("Band - Ti"));
    EXPECT_TRUE(button("cmdApply")->isEnabled());
    EXPECT_EQ(observer.updates, 1);

    // Cancel drops what was typed since the last Apply but does not take back what Apply wrote:
    // "Other" is lost, "Band" stays, and no second notification is sent.
    box("txtArtist")->setText(QStringLiteral("Other"));
    button("cmdCancel")->click();
    EXPECT_EQ(first(), QStringLiteral("Band - Al - Tr.Ti"));
    EXPECT_EQ(observer.updates, 1);
}

TEST_F(OptionsFixture, OkAppliesNotifiesOnceAndTheDialogLetsGoOfTheList)
{
    dialog.setFormats(formats);
    // The test's observer and the dialog, which setFormats attached.
    EXPECT_EQ(g_pChangeManager->Count(formats), 2);
    box("txtTrack")->setText(QStringLiteral("No"));
    button("cmdOk")->click();
    EXPECT_EQ(observer.updates, 1);
    EXPECT_EQ(first(), QStringLiteral("Ar - Al - No.Ti"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the test's own observer is left under "TagFormats".
    EXPECT_EQ(g_pChangeManager->Count(formats), 1);
}

TEST_F(OptionsFixture, EnterInANameBoxKeepsTheTypedNames)
{
    dialog.setFormats(formats);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QLineEdit* title = box("txtTitle");
    title->setFocus();
    // With the old text selected the typed keys replace "Ti"; without it they would be added to
    // it.
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Song"));
    // Return in a name box must end the dialog as OK does, with the names applied and one
    // notification, not close it without writing.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(first(), QStringLiteral("Ar - Al - Tr.Song"));
    EXPECT_EQ(observer.updates, 1);
}

TEST(frmFormatEditorOptions, ExampleTakesTheFiveNamesInTheirOrder)
{
    // The arguments come as title, artist, album, track and year, which is not their order in the
    // example, so five different letters reveal any mix-up.
    EXPECT_EQ(frmFormatEditorOptions::exampleFor(QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("L"),
                                                 QStringLiteral("N"), QStringLiteral("Y")),
              QStringLiteral("A - L (Y) - N.T"));
    // Spaces alone count as blank, just like an empty string, and each blank name is replaced by
    // its built-in one.
    EXPECT_EQ(frmFormatEditorOptions::exampleFor(QStringLiteral("  "), {}, {}, {}, {}),
              QStringLiteral("Ar - Al (Yr) - Tr.Ti"));
}
