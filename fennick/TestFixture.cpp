/*
 * Runs an end-to-end check of tag writing on a small file and reports each step to the test
 * manager. Setup() must supply the manager before RunTest(), which recreates the file, then writes
 * a tag and compares it twice. The first pass appends the tag and the second replaces it, so both
 * ways of writing are covered. TearDown() releases the manager.
 */
#include "fennick/TestFixture.h"

#include "FileSystem.h"
#include "OpenFile.h"
#include "SelfTestMessages.h"
#include "fennick/Error.h"
#include "fennick/FileHandler.h"
#include "fennick/ITestManager.h"
#include "fennick/Tag.h"

#include <fcntl.h>

namespace fennick {

namespace {

// A relative name, so the file lies in the process's current folder.
const std::string kTestFile = "MP3Tst00.mp3";
constexpr std::uint8_t kContent[10] = {'T', 'e', 's', 't', '-', 'T', 'e', 's', 't', '-'};
constexpr std::int32_t kObjectNotSet = 91;

std::int64_t sizeOf(const std::string& path)
{
    // A missing file counts as -1, which no size check here accepts.
    const auto status = detail::fileSystem().statPath(path);
    return status ? status->size : -1;
}

} // namespace

TestFixture::TestFixture() = default;
TestFixture::~TestFixture() = default;

void TestFixture::Setup(std::shared_ptr<ITestManager> manager, const std::string& vbpPath)
{
    m_manager = std::move(manager);
    m_vbpPath = vbpPath;
}

void TestFixture::RunTest()
{
    if (!m_manager)
        throw Error(kObjectNotSet, "TestFixture::RunTest", "Object variable not set.");
    auto& fs = detail::fileSystem();

    m_manager->Announce("Deleting Test-File");
    try {
        fs.remove(kTestFile);
    } catch (const Error&) {
        // A failed deletion is reported here rather than passed on as an Error.
        m_manager->Check(false, "Couldn't delete the Test-File");
    }

    m_manager->Announce("Create Test-File");
    try {
        // Written from the first byte on without truncating, as the check after it expects.
        detail::OpenFile file(fs, kTestFile, O_WRONLY | O_CREAT);
        fs.writeAt(file.fd(), kContent, sizeof kContent, 0);
        file.close();
        m_manager->Announce("Testing file size");
        const std::int64_t size = sizeOf(kTestFile);
        // If an old 138-byte file survived the deletion, writing 10 bytes over its start leaves
        // 138, and this check reports it.
        m_manager->Check(size == 10, detail::SelfTestMessages::size(10, size));
    } catch (const Error&) {
        m_manager->Check(false, "Couldn't create the Test-File '" + kTestFile + "'");
    }

    writeAndCompare();
    m_manager->Announce("- REWRITE TAG -");
    writeAndCompare();
}

void TestFixture::writeAndCompare()
{
    namespace msg = detail::SelfTestMessages;

    m_manager->Announce("Write Tag");
    FileHandler writer;
    writer.setFileName(kTestFile);
    const auto tag = writer.ID3v1xTag();
    // The track is stored only in the v1.1 layout, and a nonzero one such as 77 is what lets the
    // reader recognise that layout.
    tag->setTagType(ID3V11);
    tag->setTitle("Title");
    tag->setTrack(77);
    tag->setArtist("Artist");
    tag->setAlbum("Album");
    tag->setComment("Comment");
    tag->setGenre(18);
    tag->setYear("2001");
    writer.WriteTag();
    m_manager->Announce("Check if Tag exists");
    const bool hasTag = writer.HasTag();
    m_manager->Check(hasTag, msg::hasTag(hasTag));

    m_manager->Announce("Testing file size");
    const std::int64_t size = sizeOf(kTestFile);
    // 10 bytes of content plus the 128-byte block; a second pass that appended instead of
    // replacing would give 266.
    m_manager->Check(size == 138, msg::size(138, size));

    m_manager->Announce("Comparing written Tag");
    // A second handler is used so that the values compared come from the file and not from the tag
    // the writer still holds.
    FileHandler reader;
    reader.setFileName(kTestFile);
    const auto kind = reader.ReadTag();
    const auto read = reader.ID3v1xTag();
    const auto checkText = [&](const char* name, const std::string& expected, const std::string& found) {
        m_manager->Check(found == expected, msg::field(name, expected, found));
    };
    const auto checkNumber = [&](const char* name, long expected, long found) {
        m_manager->Check(found == expected, msg::field(name, std::to_string(expected), std::to_string(found)));
    };
    checkNumber("TagType", ID3V11, kind);
    checkText("Title", "Title", read->Title());
    checkNumber("Track", 77, read->Track());
    checkText("Artist", "Artist", read->Artist());
    checkText("Album", "Album", read->Album());
    checkText("Comment", "Comment", read->Comment());
    checkNumber("Genre", 18, read->Genre());
    checkText("Year", "2001", read->Year());
}

void TestFixture::TearDown()
{
    // RunTest() throws after this until Setup() supplies a manager again.
    m_manager.reset();
}

std::string TestFixture::Name() const
{
    return "Fennick Test";
}

bool TestFixture::ContinueAfterError() const
{
    return true;
}

} // namespace fennick
