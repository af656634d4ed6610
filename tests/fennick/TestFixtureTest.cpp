/*
 * Runs the library's built-in self-test under a manager that records its checks and announcements,
 * and compares that record with the expected sequence. The self-test leaves its file in the
 * current folder, so a first run in a fresh folder and a second run in the same one give different
 * results. Further tests look at the bytes left on disk, at a run without Setup, and at the
 * wording of the failure messages.
 */
#include "Mp3Fixture.h"
#include "SelfTestMessages.h"
#include "TempDir.h"

#include "fennick/Error.h"
#include "fennick/ITestManager.h"
#include "fennick/TestFixture.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace fennick;

namespace {

class RecordingManager : public ITestManager {
public:
    // Passed checks are counted too, so a check that was skipped shows in the total although it
    // leaves no failure message.
    bool Check(bool condition, const std::string& message) override
    {
        ++checks;
        if (!condition)
            failures.push_back(message);
        return condition;
    }
    void Announce(const std::string& text) override { announcements.push_back(text); }

    int checks = 0;
    std::vector<std::string> failures;
    std::vector<std::string> announcements;
};

// The self-test writes into the current folder: run it in a fresh one and go back afterwards.
class SelfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The current folder belongs to the whole process, so it has to be put back for later
        // tests. TearDown does this before m_dir is destroyed.
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
    }
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // Each run gets a new manager, so counts and messages of two runs with the same fixture do not
    // mix.
    std::shared_ptr<RecordingManager> run(TestFixture& fixture)
    {
        auto manager = std::make_shared<RecordingManager>();
        fixture.Setup(manager, "Fennick.vbp");
        fixture.RunTest();
        fixture.TearDown();
        return manager;
    }

    TempDir m_dir;
    std::filesystem::path m_previous;
};

} // namespace

TEST_F(SelfTest, FirstRunMissesOnlyTheFileToDeleteSecondRunPasses)
{
    TestFixture fixture;
    EXPECT_EQ(fixture.Name(), "Fennick Test");
    EXPECT_TRUE(fixture.ContinueAfterError());

    const auto first = run(fixture);
    // The fresh folder holds no file to delete yet. This run leaves one behind, which is why the
    // second run has no failure.
    EXPECT_EQ(first->failures, std::vector<std::string>{"Couldn't delete the Test-File"});
    const std::vector<std::string> round = {"Write Tag", "Check if Tag exists", "Testing file size",
                                            "Comparing written Tag"};
    std::vector<std::string> expected = {"Deleting Test-File", "Create Test-File", "Testing file size"};
    expected.insert(expected.end(), round.begin(), round.end());
    expected.push_back("- REWRITE TAG -");
    expected.insert(expected.end(), round.begin(), round.end());
    EXPECT_EQ(first->announcements, expected);
    // Two checks come before the rounds and ten in each of the two rounds: 2 + 2 * 10 = 22.
    EXPECT_EQ(first->checks, 1 + 1 + 2 * (1 + 1 + 8));

    const auto second = run(fixture);
    EXPECT_TRUE(second->failures.empty()) << second->failures.front();
}

TEST_F(SelfTest, LeavesTheTestFileWithTheTestTag)
{
    TestFixture fixture;
    run(fixture);
    const auto bytes = Mp3Fixture::read((m_dir.path() / "MP3Tst00.mp3").string());
    // 10 bytes of text and one tag block of 128. The self-test writes the tag twice, so a second
    // block appended instead of replaced would give 266.
    ASSERT_EQ(bytes.size(), 138u);
    std::vector<uint8_t> expected = {'T', 'e', 's', 't', '-', 'T', 'e', 's', 't', '-'};
    const auto block = Mp3Fixture::id3v1Block({"Title", "Artist", "Album", "2001", "Comment", 77, 18});
    expected.insert(expected.end(), block.begin(), block.end());
    EXPECT_EQ(bytes, expected);
}

TEST_F(SelfTest, RunWithoutSetupThrows)
{
    TestFixture fixture;
    // The exception has to come before the test file is created, as the next check shows.
    EXPECT_THROW(fixture.RunTest(), Error);
    EXPECT_FALSE(std::filesystem::exists(m_dir.path() / "MP3Tst00.mp3"));
}

TEST(SelfTestMessages, Forms)
{
    namespace msg = fennick::detail::SelfTestMessages;
    EXPECT_EQ(msg::size(138, 10), "Size incorrect. 138 expected, found: 10");
    EXPECT_EQ(msg::size(10, -1), "Size incorrect. 10 expected, found: -1");
    EXPECT_EQ(msg::hasTag(false), "HasTag incorrect. 'True' expected, found: False");
    // This form has a space before the second colon, unlike the size and HasTag forms; the
    // comparison is exact.
    EXPECT_EQ(msg::field("TagType", "2", "0"), "TagType incorrect. 2 expected, found : 0");
}
