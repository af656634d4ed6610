/*
 * Pins down how Genres finds an entry. The list holds 149: numbers 0 to 147 at positions 1 to 148,
 * then 255. An integer argument is a position counted from one, while text is a key holding the
 * genre number. A miss from 0 to 255 gives a substitute object that is not added to the list,
 * other misses give null, and a value beyond sixteen bits throws Error.
 */
#include "fennick/Genres.h"
#include "fennick/Error.h"
#include "fennick/Tag.h"

#include <gtest/gtest.h>
#include <variant>

using namespace fennick;

namespace {

struct LookupCase {
    const char* name;
    // The type held decides the meaning: the integer 18 is the eighteenth entry, "Rock" with
    // number 17, while the text "18" is the entry numbered 18, "Techno".
    std::variant<std::int64_t, std::string> argument;
    const char* description; // nullptr: no object
    // Not compared in the rows that expect no object.
    std::int16_t num;
};

// Test names show the case, not its bytes.
void PrintTo(const LookupCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const LookupCase kLookups[] = {
    {"TextIsKey", std::string("18"), "Techno", 18},
    {"NumberIsPosition", std::int64_t{18}, "Rock", 17},
    {"FirstPosition", std::int64_t{1}, "Blues", 0},
    {"Position148", std::int64_t{148}, "Synthpop", 147},
    {"LastPosition", std::int64_t{149}, "<Undefined>", 255},
    {"Key255", std::string("255"), "<Undefined>", 255},
    {"Number255", std::int64_t{255}, "<Not defined (255)>", 255},
    {"NumberZero", std::int64_t{0}, "<Not defined (0)>", 0},
    {"Number200", std::int64_t{200}, "<Not defined (200)>", 200},
    {"Key200", std::string("200"), "<Not defined (200)>", 200},
    {"KeyZero", std::string("0"), "Blues", 0},
    {"KeyWithBlanks", std::string(" 200 "), "<Not defined ( 200 )>", 200},
    {"KeyWithLeadingZero", std::string("017"), "<Not defined (017)>", 17},
    {"Key133", std::string("133"), "Afro-Punk", 133},
    {"Key25", std::string("25"), "Euro -Techno", 25},
    {"Key14", std::string("14"), "R&B", 14},
    {"Number256", std::int64_t{256}, nullptr, 0},
    {"NumberMinusOne", std::int64_t{-1}, nullptr, 0},
    {"KeyMinusOne", std::string("-1"), nullptr, 0},
    {"KeyRock", std::string("Rock"), nullptr, 0},
    {"KeyEmpty", std::string(""), nullptr, 0},
    {"KeyFraction", std::string("1.5"), nullptr, 0},
};
// clang-format on

class GenreLookup : public ::testing::TestWithParam<LookupCase> {};

} // namespace

TEST_P(GenreLookup, Item)
{
    const LookupCase& c = GetParam();
    Genres genres;
    // The visitor calls the overload of Item that matches the type held, so one table serves both
    // kinds of lookup.
    const auto genre = std::visit([&](const auto& a) { return genres.Item(a); }, c.argument);
    if (!c.description) {
        EXPECT_EQ(genre, nullptr);
    } else {
        ASSERT_NE(genre, nullptr);
        EXPECT_EQ(genre->Description(), c.description);
        EXPECT_EQ(genre->Num(), c.num);
    }
    EXPECT_EQ(genres.Count(), 149) << "a substitute is never added";
}

INSTANTIATE_TEST_SUITE_P(Cases, GenreLookup, ::testing::ValuesIn(kLookups),
                         [](const auto& info) { return std::string(info.param.name); });

// The limit is that of a signed sixteen-bit number: 32767 still fits and is merely not found,
// while 70000 throws. Text too long even for 64 bits must end in the same Error.
TEST(Genres, OutsideSixteenBitsIsAnOverflow)
{
    Genres genres;
    EXPECT_THROW(genres.Item(std::int64_t{70000}), Error);
    EXPECT_THROW(genres.Item("70000"), Error);
    EXPECT_THROW(genres.Item("99999999999999999999999"), Error);
    EXPECT_EQ(genres.Item(std::int64_t{32767}), nullptr);
}

TEST(Genres, ListOrderAndTheUndefinedEntry)
{
    Genres genres;
    EXPECT_EQ(genres.Item(genres.Count())->Num(), 255);
    std::vector<std::int16_t> nums;
    for (const auto& genre : genres) {
        ASSERT_FALSE(genre->Description().empty());
        nums.push_back(genre->Num());
    }
    ASSERT_EQ(nums.size(), 149u);
    // Number i sits at index i, which is position i + 1 for Item. The last entry breaks this rule,
    // so it is checked apart.
    for (std::int16_t i = 0; i < 148; ++i)
        EXPECT_EQ(nums[static_cast<size_t>(i)], i);
    EXPECT_EQ(nums.back(), 255);
}

TEST(Genres, EveryTagHasItsOwnList)
{
    Tag first, second;
    EXPECT_NE(first.GenreList(), second.GenreList());
    EXPECT_EQ(first.GenreList(), first.GenreList());
    // Item hands out the stored entry itself, so the change lasts. The key does not follow the
    // number: "17" still finds the entry once its number is 99.
    first.GenreList()->Item("17")->setNum(99);
    EXPECT_EQ(first.GenreList()->Item("17")->Num(), 99);
    EXPECT_EQ(second.GenreList()->Item("17")->Num(), 17);
}

TEST(Genres, TagGenreIsLookedUpByItsDecimalText)
{
    Tag tag;
    tag.setGenre(17);
    // The number has to go in as text: the integer 17 would be taken as a position and give the
    // entry numbered 16.
    EXPECT_EQ(tag.GenreList()->Item(std::to_string(tag.Genre()))->Description(), "Rock");
}
