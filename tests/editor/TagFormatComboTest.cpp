/*
 * Checks that loading the default tag formats creates the shared collection and, given a combo
 * box, puts the three formats ahead of its existing entry and selects the first.
 */
#include "editor/TagFormatCombo.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"

#include <QComboBox>
#include <gtest/gtest.h>

TEST(TagFormatCombo, ListsTheBuiltInFormatsAndSelectsTheFirst)
{
    QComboBox box;
    box.addItem(QStringLiteral("kept behind"));
    std::shared_ptr<TagFormats> formats;
    TagFormatCombo::LoadDefaultTagFormats(formats, &box);
    ASSERT_TRUE(formats);
    EXPECT_EQ(formats->Count(), 3);
    ASSERT_EQ(box.count(), 4);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Ar - Al - Tr.Ti"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Ar - Ti"));
    EXPECT_EQ(box.itemText(2), QStringLiteral("Ar - Tr.Ti"));
    EXPECT_EQ(box.currentIndex(), 0);

    std::shared_ptr<TagFormats> withoutBox;
    // A null box is allowed: the collection is still made and filled.
    TagFormatCombo::LoadDefaultTagFormats(withoutBox, nullptr);
    EXPECT_EQ(withoutBox->Item(QStringLiteral("2"))->Count(), 5);
}
