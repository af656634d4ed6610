/*
 * Checks TagFormat, an ordered list of fields and delimiters, and TagFormats, the collection that
 * holds such lists. TagAttributeString cuts one field out of a file name, and ParseFileName turns
 * a whole name into a fennick tag; other tests cover the display string, the saved state, keys and
 * observers. Many tests take a built-in format by its key through format(), which loads a new set
 * on each call, so changes to one do not carry over. Several check the format's cursor, which is
 * state that its methods share. One test fills the global g_pChangeManager and has to empty it
 * again.
 */
#include "IteratorContract.h"
#include "RaisedError.h"

#include "core/ChangeManager.h"
#include "core/IObserver.h"
#include "core/PropertyBag.h"
#include "formats/TagFormat.h"
#include "formats/TagFormats.h"
#include "formats/modTagFormat.h"
#include "media/modFileFunction.h"

#include <fennick/Tag.h>
#include <gtest/gtest.h>

namespace {

// The formats have the keys "0", "1" and "2". Keys start at 0 but positions at 1, so Item("1") and
// Item(2) are the same format.
std::shared_ptr<TagFormats> builtIn()
{
    std::shared_ptr<TagFormats> formats;
    modTagFormat::LoadDefaultTagFormats(formats);
    return formats;
}

// "Ar - Al - Tr.Ti", "Ar - Ti", "Ar - Tr.Ti"
std::shared_ptr<TagFormat> format(const char* key)
{
    // The collection is a temporary and goes when this returns; the shared pointer keeps the
    // format alive.
    return builtIn()->Item(QString::fromLatin1(key));
}

// One expected result of a cut. Empty text and the missing flag are separate things: missing means
// that the format has no such field, while a field that it has may still come out empty.
struct Cut {
    int32_t attribute;
    QString text;
    bool missing;
};

void expectCuts(const TagFormat& format, const QString& name, const std::vector<Cut>& cuts)
{
    for (const Cut& cut : cuts) {
        // Starts as the opposite of the expected value, so the check below fails if the call
        // leaves its output argument untouched.
        bool missing = !cut.missing;
        EXPECT_EQ(format.TagAttributeString(cut.attribute, name, missing), cut.text)
            << name.toStdString() << " field " << cut.attribute;
        EXPECT_EQ(missing, cut.missing) << name.toStdString() << " field " << cut.attribute;
    }
}

} // namespace

TEST(TagFormat, CutsTheFieldsOfTheWorkedExampleAndKeepsTheCursor)
{
    const QString name = QStringLiteral("Beatlesque - Abbey Rd - 05.Something Odd");
    // These checks pin the 1-based positions of the delimiters, 11, 22 and 27 in 40 characters.
    // The artist is thus 1 to 10, the album runs from 11 + 3 = 14 to 21, the track from 22 + 3 =
    // 25 to 26, and the title from 28 to the end.
    ASSERT_EQ(name.size(), 40);
    ASSERT_EQ(name.indexOf(QStringLiteral(" - ")) + 1, 11);
    ASSERT_EQ(name.indexOf(QStringLiteral(" - "), 11) + 1, 22);
    ASSERT_EQ(name.indexOf(QLatin1Char('.')) + 1, 27);

    const auto full = format("0");
    // Puts the cursor on the third of seven items. That is neither the start nor the end, so a cut
    // that moves the cursor without putting it back is noticed.
    full->FirstElem();
    full->NextElem();
    full->NextElem();
    ASSERT_EQ(full->AbsolutePosition(), 3);
    const std::vector<Cut> cuts = {
        {TagFormatItem::Artist, QStringLiteral("Beatlesque"), false},
        {TagFormatItem::Album, QStringLiteral("Abbey Rd"), false},
        {TagFormatItem::Track, QStringLiteral("05"), false},
        {TagFormatItem::Title, QStringLiteral("Something Odd"), false},
        {TagFormatItem::Year, QString(), true},
    };
    // One cut per call, so that the cursor is checked after each field.
    for (const Cut& cut : cuts) {
        expectCuts(*full, name, {cut});
        EXPECT_EQ(full->AbsolutePosition(), 3);
    }
}

TEST(TagFormat, CutsAtTheRightOccurrenceOfEachDelimiter)
{
    // Without its delimiter, as in the first row, a field is empty but not missing. In the third
    // row the delimiter takes one blank on each side of the dash, and the other blanks stay, as
    // nothing is trimmed. In the "St. Vincent" row the first "." is at position 3, so the title
    // starts at 4. In the last row the second " - " is absent, so the album is empty although "B"
    // is there.
    const struct {
        const char* format;
        const char* name;
        std::vector<Cut> cuts;
    } cases[] = {
        {"1", "NoDashHere", {{TagFormatItem::Artist, "", false}, {TagFormatItem::Title, "", false}}},
        {"1", " - Song", {{TagFormatItem::Artist, "", false}, {TagFormatItem::Title, "Song", false}}},
        {"1", "Foo  -  Bar", {{TagFormatItem::Artist, "Foo ", false}, {TagFormatItem::Title, " Bar", false}}},
        // A delimiter inside an earlier field moves the cut.
        {"0",
         "St. Vincent - LP - 03.Song",
         {{TagFormatItem::Title, " Vincent - LP - 03.Song", false},
          {TagFormatItem::Track, "03", false},
          {TagFormatItem::Album, "LP", false}}},
        // The title starts behind the first ".", not the last one.
        {"2", "A - 1.x.Y", {{TagFormatItem::Track, "1", false}, {TagFormatItem::Title, "x.Y", false}}},
        {"0", "A - B - .C", {{TagFormatItem::Track, "", false}}},
        {"0", "A - B", {{TagFormatItem::Track, "", false}, {TagFormatItem::Album, "", false}}},
    };
    for (const auto& c : cases)
        expectCuts(*format(c.format), QString::fromLatin1(c.name), c.cuts);
}

TEST(TagFormat, AnEmptyDelimiterGivesAnEmptyFieldBeforeItAndTheRestAfterIt)
{
    TagFormat f;
    f.Add(modTagFormat::CreateArtistItem().get());
    // An empty delimiter counts as found at the start of the name: nothing lies before it for the
    // artist, and the whole text lies behind it for the title.
    f.Add(modTagFormat::CreateDelimiterItem(QString(), 1).get());
    f.Add(modTagFormat::CreateTitleItem().get());
    expectCuts(f, QStringLiteral("Whole"),
               {{TagFormatItem::Artist, "", false}, {TagFormatItem::Title, "Whole", false}});
}

TEST(TagFormat, ParseFileNameFillsATagAndReportsAMissingTrack)
{
    std::shared_ptr<fennick::Tag> tag;
    // The result is true when the format has a track field but the name gives no number for it;
    // false is the good case. The tag pointer goes in empty and the call creates the tag.
    EXPECT_FALSE(modTagFormat::ParseFileName(*format("0"), QStringLiteral("Ar - Al - 5.Ti"), tag));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->Artist(), "Ar");
    EXPECT_EQ(tag->Album(), "Al");
    EXPECT_EQ(tag->Title(), "Ti");
    EXPECT_EQ(tag->Track(), 5);
    // The type goes with the track: 5 gives ID3V11, while a tag without a track number stays
    // ID3Unknown, as below.
    EXPECT_EQ(tag->TagType(), fennick::ID3V11);

    // The text "xy" is no number. The other fields are filled all the same, and the track is 0,
    // not the 5 of the call before.
    EXPECT_TRUE(modTagFormat::ParseFileName(*format("0"), QStringLiteral("Ar - Al - xy.Ti"), tag));
    EXPECT_EQ(tag->Artist(), "Ar");
    EXPECT_EQ(tag->Album(), "Al");
    EXPECT_EQ(tag->Title(), "Ti");
    EXPECT_EQ(tag->Year(), "");
    EXPECT_EQ(tag->Track(), 0);
    EXPECT_EQ(tag->TagType(), fennick::ID3Unknown);

    EXPECT_TRUE(modTagFormat::ParseFileName(*format("0"), QStringLiteral("Ar - Al - .Ti"), tag));

    // This format has no track field, so none can be missing: the track is 0 again, but the result
    // is false.
    EXPECT_FALSE(modTagFormat::ParseFileName(*format("1"), QStringLiteral("Motörhead - Ace"), tag));
    EXPECT_EQ(tag->Artist(), "Motörhead");
    EXPECT_EQ(tag->Track(), 0);
    EXPECT_EQ(tag->TagType(), fennick::ID3Unknown);

    // 99999 is a number but does not fit a 16-bit track, which ends at 32767. It raises error 6
    // and is not treated as a missing track.
    EXPECT_EQ(
        raisedBy([&] { modTagFormat::ParseFileName(*format("0"), QStringLiteral("A - B - 99999.C"), tag); }).Number, 6);
}

TEST(TagFormat, SerializeShowsDisplayNamesAndDelimiters)
{
    EXPECT_EQ(TagFormat().Serialize(), QString());
    const auto twoFields = format("1");
    // The cursor is moved to the second item first, to show that Serialize leaves it where it was.
    twoFields->FirstElem();
    twoFields->NextElem();
    EXPECT_EQ(twoFields->Serialize(), QStringLiteral("Ar - Ti"));
    EXPECT_EQ(twoFields->AbsolutePosition(), 2);

    // The title name comes first. It is trimmed, and the empty arguments leave the other names as
    // they are.
    twoFields->setVisualization(QStringLiteral("  Song  "), QString(), QString(), QString(), QString());
    EXPECT_EQ(twoFields->Serialize(), QStringLiteral("Ar - Song"));
    // Only blanks remain nothing after trimming, so this counts as empty and "Song" stays.
    twoFields->setVisualization(QStringLiteral("   "), QString(), QString(), QString(), QString());
    EXPECT_EQ(twoFields->Serialize(), QStringLiteral("Ar - Song"));

    TagFormat unknown;
    auto item = modTagFormat::CreateTitleItem();
    // Set before Add, because a later change would not reach the format's copy. 9 is no known
    // field, so a placeholder is shown, and the item behind it still follows.
    item->setValue(9);
    unknown.Add(item.get());
    unknown.Add(modTagFormat::CreateYearItem().get());
    EXPECT_EQ(unknown.Serialize(), QStringLiteral("<Unknown>Yr"));
}

TEST(TagFormat, IteratesOverCopiesOfTheAddedItems)
{
    TagFormat f;
    auto artist = modTagFormat::CreateArtistItem();
    f.Add(artist.get());
    // A null item is ignored; the count below stays 1.
    f.Add(nullptr);
    // Changes the original after it was added. The format must still hold the artist.
    artist->setValue(TagFormatItem::Title);
    ASSERT_EQ(f.Count(), 1);
    EXPECT_EQ(f.ItemByIndex(1)->Value(), QVariant(TagFormatItem::Artist));
    EXPECT_EQ(f.ItemByIndex(1)->NumOccurrencies(), 1);

    const auto full = format("0");
    std::vector<std::shared_ptr<TagFormatItem>> items;
    for (int32_t i = 1; i <= full->Count(); ++i)
        items.push_back(full->ItemByIndex(i));
    // The items read by index serve as the expected sequence, so walking through the format has to
    // agree with access by position.
    expectIteratorContract<TagFormatItem>(*full, items);
    TagFormat empty;
    expectIteratorContract<TagFormatItem>(empty, {});
}

TEST(TagFormat, SavedStateLoadsIntoAnEqualFormat)
{
    for (const char* key : {"0", "1", "2"}) {
        const auto original = format(key);
        const QByteArray state = original->Save();
        // Unlike Serialize and the cuts, Save does not put the cursor back. A loop that uses the
        // cursor must not call it halfway.
        EXPECT_EQ(original->AbsolutePosition(), original->Count()) << "Save leaves the cursor on the last item";

        TagFormat copy;
        copy.Load(state);
        ASSERT_EQ(copy.Count(), original->Count());
        for (int32_t i = 1; i <= copy.Count(); ++i)
            EXPECT_EQ(*copy.ItemByIndex(i), *original->ItemByIndex(i)) << key << " item " << i;
        EXPECT_EQ(copy.Serialize(), original->Serialize());
        EXPECT_EQ(copy.Save(), state);
    }

    // A delimiter "1" stays text and is no field number.
    TagFormat digits;
    digits.Add(modTagFormat::CreateTrackItem().get());
    digits.Add(modTagFormat::CreateDelimiterItem(QStringLiteral("1"), 2).get());
    digits.Add(modTagFormat::CreateTitleItem().get());
    TagFormat copy;
    copy.Load(digits.Save());
    EXPECT_EQ(copy.ItemByIndex(2)->Value().typeId(), QMetaType::QString);
    EXPECT_EQ(copy.ItemByIndex(2)->NumOccurrencies(), 2);
    EXPECT_EQ(copy.Serialize(), QStringLiteral("Tr1Ti"));

    // Loading appends behind the items already there.
    copy.Load(digits.Save());
    // Three items were there and three came in. To replace a format, load into an empty one.
    EXPECT_EQ(copy.Count(), 6);
}

TEST(TagFormat, AStateWithoutAnItemLoadsTheItemsBeforeItAndFails)
{
    const auto original = format("1");
    // Builds a state by hand: an entry for each item under "ptf_" and its 1-based position, and
    // the number of items under "cnt". Entry 2 is left out while the count says 3, so Load takes
    // item 1, fails at 2 and does not reach 3. The item already read is kept.
    PropertyBag bag;
    bag.WriteProperty(QStringLiteral("ptf_1"), original->ItemByIndex(1)->Save());
    bag.WriteProperty(QStringLiteral("ptf_3"), original->ItemByIndex(3)->Save());
    bag.WriteProperty(QStringLiteral("cnt"), 3);

    TagFormat loaded;
    const AppError e = raisedBy([&] { loaded.Load(bag.Contents()); });
    // The constant lies above the range of int32_t, so the cast gives the negative number that the
    // error carries, -2147221504.
    EXPECT_EQ(e.Number, static_cast<int32_t>(0x80040000u));
    EXPECT_EQ(e.Source, QStringLiteral("IPersist_Load"));
    EXPECT_EQ(e.Description, QStringLiteral("Couldn't read properties for TagFromat."));
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(*loaded.ItemByIndex(1), *original->ItemByIndex(1));

    // No bag at all: nothing to load.
    TagFormat empty;
    empty.Load(QByteArray());
    EXPECT_EQ(empty.Count(), 0);
}

TEST(TagFormatItem, MissingValuesReadAsTheirDefaults)
{
    TagFormatItem item;
    // The item gets values first, so the test can tell that Load overwrites them with defaults
    // when the bag has no entries.
    item.setFormatType(TagFormatItem::Delimiter);
    item.setValue(QStringLiteral(" - "));
    item.setNumOccurrencies(3);
    item.Load(PropertyBag().Contents());
    EXPECT_EQ(item.FormatType(), 0);
    EXPECT_FALSE(item.Value().isValid());
    EXPECT_EQ(item.NumOccurrencies(), 0);
}

TEST(TagFormats, KeepsFormatsInOrderUnderOptionalKeys)
{
    const auto formats = builtIn();
    ASSERT_EQ(formats->Count(), 3);
    QStringList shown;
    for (const auto& each : *formats)
        shown << each->Serialize();
    EXPECT_EQ(shown, QStringList({"Ar - Al - Tr.Ti", "Ar - Ti", "Ar - Tr.Ti"}));
    EXPECT_EQ(formats->Item(2), formats->Item(QStringLiteral("1")));

    // A key that is taken raises 457, and the refused format is not added.
    EXPECT_EQ(raisedBy([&] { formats->Add(std::make_shared<TagFormat>(), QStringLiteral("1")); }).Number, 457);
    EXPECT_EQ(formats->Count(), 3);
    // Two formats go in without a key, so having none is not a duplicate. Such a format is reached
    // by position; looking up the empty key raises 5.
    const auto unkeyed = formats->Add(std::make_shared<TagFormat>());
    formats->Add(std::make_shared<TagFormat>());
    EXPECT_EQ(formats->Item(4), unkeyed);
    EXPECT_EQ(raisedBy([&] { formats->Item(QString()); }).Number, 5);
    EXPECT_EQ(raisedBy([&] { formats->Item(QStringLiteral("9")); }).Number, 5);
    // An unknown key raises 5, but a position outside 1 to Count raises 9. There are five formats
    // here, so 6 is the first position past the end.
    EXPECT_EQ(raisedBy([&] { formats->Item(0); }).Number, 9);
    EXPECT_EQ(raisedBy([&] { formats->Remove(6); }).Number, 9);

    // The formats behind a removed one move up, so "Ar - Ti" is now at position 1 and is the next
    // to go. Keys do not shift: "2" still finds its format, which went from position 3 to 1.
    formats->Remove(QStringLiteral("0"));
    EXPECT_EQ(formats->Item(1)->Serialize(), QStringLiteral("Ar - Ti"));
    formats->Remove(1);
    EXPECT_EQ(formats->Item(QStringLiteral("2"))->Serialize(), QStringLiteral("Ar - Tr.Ti"));
    // A removed key is free again.
    formats->Add(std::make_shared<TagFormat>(), QStringLiteral("0"));
    EXPECT_EQ(formats->Count(), 4);
}

TEST(TagFormats, DisplayNamesGoToEveryFormatAndToFormatsAddedLater)
{
    TagFormats formats;
    QString title = QStringLiteral("t"), artist = QStringLiteral("a"), album = QStringLiteral("l"),
            track = QStringLiteral("k"), year = QStringLiteral("y");
    // The collection is empty and no names were set, so the five arguments keep what the caller
    // put in.
    formats.getVisualization(title, artist, album, track, year);
    EXPECT_EQ(title + artist + album + track + year, QStringLiteral("talky"));

    formats.Add(format("0"));
    formats.setVisualization(QStringLiteral(" Title "), QString(), QStringLiteral("Album"), QString(), QString());
    // The names set before this call are handed to the new format as it is added.
    const auto later = formats.Add(format("1"));
    EXPECT_EQ(formats.Item(1)->Serialize(), QStringLiteral("Ar - Album - Tr.Title"));
    EXPECT_EQ(later->Serialize(), QStringLiteral("Ar - Title"));
    // Artist, track and year were passed as empty strings, so their default names come back.
    formats.getVisualization(title, artist, album, track, year);
    EXPECT_EQ(QStringList({title, artist, album, track, year}), QStringList({"Title", "Ar", "Album", "Tr", "Yr"}));
}

TEST(TagFormats, ParsesTheCompleteBaseNameOfAFile)
{
    // Only the folder and the last extension go. The inner dot has to stay, because the format
    // needs it to separate the track from the title.
    const QString base = modFileFunction::GetBaseNamePart(QStringLiteral("/music/Band - 07.Song.mp3"));
    ASSERT_EQ(base, QStringLiteral("Band - 07.Song"));
    std::shared_ptr<fennick::Tag> tag;
    EXPECT_FALSE(modTagFormat::ParseFileName(*format("2"), base, tag));
    EXPECT_EQ(tag->Artist(), "Band");
    EXPECT_EQ(tag->Track(), 7);
    EXPECT_EQ(tag->Title(), "Song");
}

TEST(TagFormats, ForwardsToTheChangeManagerOnlyWhenOneExists)
{
    // Counts its updates and checks by key which subject they come from. It lives on the stack, so
    // it has to be detached before the test ends.
    struct Page : IObserver {
        int updates = 0;
        void Update(const std::shared_ptr<ISubject>& theChangedSubject) override
        {
            EXPECT_EQ(theChangedSubject->Key(), QStringLiteral("TagFormats"));
            ++updates;
        }
        QString Key() const override { return QStringLiteral("ucTagEditor"); }
    } page;
    const auto formats = builtIn();
    ASSERT_FALSE(g_pChangeManager);
    // Without a manager these three calls have no effect, and they raise no error.
    formats->Attach(&page);
    formats->Notify();
    formats->Detach(&page);
    EXPECT_EQ(page.updates, 0);

    g_pChangeManager = std::make_unique<ChangeManager>();
    formats->Attach(&page);
    formats->Notify();
    EXPECT_EQ(page.updates, 1);
    // The lookup is made with another, new TagFormats object and still finds the attached one, so
    // it does not go by the object's address.
    EXPECT_EQ(g_pChangeManager->GetSubject(std::make_shared<TagFormats>()), formats);
    formats->Detach(&page);
    // When its only observer is gone, the manager no longer knows the subject.
    EXPECT_FALSE(g_pChangeManager->Exists(formats));
    // The manager is global, and the test expects none at its start, so it must not outlive a run.
    g_pChangeManager.reset();
}
