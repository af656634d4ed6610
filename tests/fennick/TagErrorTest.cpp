/*
 * Checks the library's error record: the message box that Show builds from it, the line that
 * Stream joins from number, source and description, and what Clear and CopyError leave behind. The
 * Show cases form a table that runs through one parameterised test, with a presenter that collects
 * box requests so that text, caption and icon can be compared after the call. The other tests need
 * no presenter, as they show no box.
 */
#include "fennick/TagError.h"
#include "fennick/Error.h"
#include "fennick/MessagePresenter.h"

#include <gtest/gtest.h>
#include <vector>

using namespace fennick;

namespace {

// Records every box instead of showing it; removed again at the end of the test.
class RecordingPresenter {
public:
    RecordingPresenter()
    {
        // The callback keeps a pointer to this object, so it must be unset before the object dies,
        // and the object must not be copied or moved while installed.
        SetMessagePresenter([this](const MessageBoxRequest& r) { requests.push_back(r); });
    }
    ~RecordingPresenter() { SetMessagePresenter(nullptr); }
    std::vector<MessageBoxRequest> requests;
};

// mode goes into the record and icon is expected in the box; they differ for mode 7, which falls
// back to Information. A number of 0 drops the first text line, while 5 gives "5", "Src" and
// "Desc" on three lines.
struct ShowCase {
    const char* name;
    std::int32_t number;
    ErrorConstants mode;
    std::string title;
    std::string text, caption;
    ErrorConstants icon;
};

// Test names show the case, not its bytes.
void PrintTo(const ShowCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
const ShowCase kShowCases[] = {
    {"NumberZeroTwoLines", 0, Exclamation, "", "Src\r\nDesc", "Fennick", Exclamation},
    {"NegativeNumberThreeLines", -2147221504, Critical, "", "-2147221504\r\nSrc\r\nDesc", "Fennick", Critical},
    {"UnknownModeIsInformation", 5, static_cast<ErrorConstants>(7), "X", "5\r\nSrc\r\nDesc",
     "Fennick Reader Writer : X", Information},
    {"InformationMode", 0, Information, "Tag", "Src\r\nDesc", "Fennick Reader Writer : Tag", Information},
};
// clang-format on

class ShowTest : public ::testing::TestWithParam<ShowCase> {};

} // namespace

TEST_P(ShowTest, BuildsTheBoxAndKeepsTheRecord)
{
    const ShowCase& c = GetParam();
    RecordingPresenter presenter;
    TagError record;
    record.setNumber(c.number);
    record.setMode(c.mode);
    record.setSource("Src");
    record.setDescription("Desc");
    record.Show(c.title);
    ASSERT_EQ(presenter.requests.size(), 1u);
    EXPECT_EQ(presenter.requests[0].text, c.text);
    EXPECT_EQ(presenter.requests[0].caption, c.caption);
    EXPECT_EQ(presenter.requests[0].icon, c.icon);
    // Stream keeps the number even when the box leaves it out: number 0 still reads "0, Src,
    // Desc".
    EXPECT_EQ(record.Stream(), std::to_string(c.number) + ", Src, Desc");
    // The fallback icon must not be written back: mode 7 is still 7 after Show.
    EXPECT_EQ(record.Mode(), c.mode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShowTest, ::testing::ValuesIn(kShowCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TagError, StreamOfNewAndClearedRecord)
{
    // A new record is not an empty one: it starts as a Critical failure numbered -1, and Clear is
    // what brings it to 0 and Information.
    TagError record;
    EXPECT_EQ(record.Stream(), "-1, <unknown>, <unknown>");
    EXPECT_EQ(record.Mode(), Critical);
    record.Clear();
    EXPECT_EQ(record.Stream(), "0, , ");
    EXPECT_EQ(record.Mode(), Information);
}

TEST(TagError, CopyError)
{
    TagError record;
    // A new record is already Critical. Clearing it first makes the Critical after the successful
    // copy a result of CopyError.
    record.Clear();
    record.setSource("Old");
    EXPECT_FALSE(record.CopyError(nullptr));
    EXPECT_EQ(record.Stream(), "0, Old, ");
    EXPECT_EQ(record.Mode(), Information);

    const Error failure(70, "open", "Permission denied");
    EXPECT_TRUE(record.CopyError(&failure));
    EXPECT_EQ(record.Stream(), "70, open, Permission denied");
    EXPECT_EQ(record.Mode(), Critical);
}
