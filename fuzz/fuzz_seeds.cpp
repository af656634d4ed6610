// Writes the seed corpus of every fuzz target into <folder>/<target>/, built from generated MP3 files.
#include "Mp3Fixture.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

// Copies by the string's length, so zero bytes already inside the string are kept.
Bytes text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// The target's name is also its folder's name. Seeds of one target need different names, since
// equal names give the same path; a folder that already exists is no error.
void put(const fs::path& folder, const std::string& target, const std::string& name, const Bytes& bytes)
{
    fs::create_directories(folder / target);
    Mp3Fixture::write((folder / target / name).string(), bytes);
}

// One MPEG-1 Layer III stereo frame carrying a Xing header with frame and byte counts.
Bytes xingFrame()
{
    Bytes frame = Mp3Fixture::frame(0xFFFB9064);
    const Bytes xing = {'X', 'i', 'n', 'g', 0, 0, 0, 3, 0, 0, 0x01, 0x00, 0, 0x10, 0, 0};
    // Offset 36 is the 4-byte frame header plus the 32 bytes of side information of an MPEG-1
    // stereo frame, where the Xing header belongs. Flags 3 announce both counts: 0x0100 is 256
    // frames, 0x00100000 is 1048576 bytes. The frame must have at least 52 bytes for the copy to
    // fit.
    std::copy(xing.begin(), xing.end(), frame.begin() + 36);
    return frame;
}

// Each recipe varies one feature of the file, and the later ones copy v11 where they need its tag,
// so a change to v11 also reaches v10, withV2 and the tag-only seed.
std::vector<std::pair<std::string, Bytes>> mp3Files()
{
    Mp3Fixture::Recipe plain;
    Mp3Fixture::Recipe v11;
    v11.withId3v1 = true;
    v11.tag = {"Title", "Artist", "Album", "1999", "Comment", 7, 17};
    Mp3Fixture::Recipe v10 = v11;
    // Track -1 goes with a comment of 30 characters, the full width of the v1.0 field, which
    // leaves no room for the v1.1 track byte.
    v10.tag.track = -1;
    v10.tag.comment = std::string(30, 'c');
    Mp3Fixture::Recipe withV2 = v11;
    withV2.id3v2Size = 300;
    Mp3Fixture::Recipe junk;
    // Two 0xFF bytes in a row already show the eleven set bits of a frame sync, but their bit-rate
    // index 15 is not valid, so a sync search meets false starts all through the junk.
    junk.junk = Bytes(700, 0xFF);
    Mp3Fixture::Recipe mpeg2;
    mpeg2.frameHeader = 0xFFF3A0C4; // MPEG-2 Layer III, mono
    Mp3Fixture::Recipe layer2;
    layer2.frameHeader = 0xFFFD8004; // MPEG-1 Layer II
    Mp3Fixture::Recipe mpeg25;
    // MPEG-2.5 clears the twelfth sync bit, hence 0xFFE3 where the other headers begin with 0xFFF.
    mpeg25.frameHeader = 0xFFE3A004; // MPEG-2.5 Layer III
    return {
        {"empty", {}},
        {"tag-only", Mp3Fixture::id3v1Block(v11.tag)},
        {"short", text("TAG")},
        {"plain", Mp3Fixture::build(plain)},
        {"v11", Mp3Fixture::build(v11)},
        {"v10", Mp3Fixture::build(v10)},
        {"with-v2", Mp3Fixture::build(withV2)},
        {"junk", Mp3Fixture::build(junk)},
        {"mpeg2", Mp3Fixture::build(mpeg2)},
        {"layer2", Mp3Fixture::build(layer2)},
        {"mpeg25", Mp3Fixture::build(mpeg25)},
        {"xing", Mp3Fixture::cat({xingFrame(), Mp3Fixture::build(plain)})},
    };
}

} // namespace

// Returns 2 when the folder argument is missing or extra arguments are given, before anything is
// written.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const fs::path folder = argv[1];
    // The same files serve both targets, but the header target gets three bytes more, because it
    // reads its start position out of the input itself.
    for (const auto& [name, bytes] : mp3Files()) {
        put(folder, "fuzz_fennick_read", name, bytes);
        // The header reader takes its start position from the last bytes: start at byte 1.
        put(folder, "fuzz_mpeg_header", name, Mp3Fixture::cat({bytes, {0x01, 0x00, 0x00}}));
    }
    for (uint8_t major : {2, 3, 4, 5}) {
        Bytes tag = Mp3Fixture::id3v2Tag(64);
        // Byte 3 of an ID3v2 header, right behind "ID3", is the major version. 2, 3 and 4 are
        // published versions; 5 is not.
        tag[3] = major;
        put(folder, "fuzz_find_id3v2", "v2." + std::to_string(major),
            Mp3Fixture::cat({tag, Mp3Fixture::frame(0xFFFB9064)}));
    }
    put(folder, "fuzz_find_id3v2", "bad-size", text("ID3\x03\x00\x00\x80\x00\x00\x00"));
    // Only the marker, where a whole ID3v2 header takes ten bytes.
    put(folder, "fuzz_find_id3v2", "short", text("ID3"));

    // Section and key names come first, each ended by a backslash and one more character.
    const std::string names = "Main\\xLastFolder\\x";
    // The prefix asks for Main and LastFolder, and both are in this document; the Player section
    // beside them is empty.
    put(folder, "fuzz_xml_ini", "settings",
        text(names + "<?xml version=\"1.0\"?>\n<Sections><Section name=\"Main\"><LastFolder>/music</LastFolder>"
                     "<Columns>1;2;3</Columns></Section><Section name=\"Player\"/></Sections>\n"));
    put(folder, "fuzz_xml_ini", "empty-root", text(names + "<Sections/>"));
    put(folder, "fuzz_xml_ini", "other-root", text(names + "<Other><Section name=\"Main\"/></Other>"));
    // Settings in the INI style, so an XML parser fails at the first character.
    put(folder, "fuzz_xml_ini", "not-xml", text(names + "[Main]\nLastFolder=/music\n"));
    // A complete first root followed by a second one, which XML does not allow: the value is
    // there, but the document is malformed.
    put(folder, "fuzz_xml_ini", "two-roots",
        text(names + "<Sections><Section name=\"Main\"><LastFolder>/m</LastFolder></Section></Sections><Sections/>"));
    // Deep nesting inside a value, and deep nesting beside the sections.
    const auto nested = [](const std::string& name, int levels) {
        // Both halves grow together, so the tags always balance: nested("b", 2) gives
        // <b><b>x</b></b>.
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<" + name + ">";
            close += "</" + name + ">";
        }
        return open + "x" + close;
    };
    // Seven bytes a level make about 420000 bytes inside the value, enough to strain a reader that
    // recurses once per level.
    put(folder, "fuzz_xml_ini", "deep-value",
        text(names + "<Sections><Section name=\"Main\"><LastFolder>" + nested("b", 60000) +
             "</LastFolder></Section></Sections>"));
    // Here the value is complete before the nesting starts, so the depth lies in an element that
    // is not a section.
    put(folder, "fuzz_xml_ini", "deep-beside",
        text(names + "<Sections><Section name=\"Main\"><LastFolder>/m</LastFolder></Section>" + nested("d", 20000) +
             "</Sections>"));
    // Each path is closed by ":#@:", the last one too; the second path has a space in it.
    put(folder, "fuzz_drag_text", "two", text("#MP3List#/music/a.mp3:#@:/music/b c.mp3:#@:"));
    put(folder, "fuzz_drag_text", "head-only", text("#MP3List#"));
    put(folder, "fuzz_drag_text", "no-head", text("/music/a.mp3:#@:"));

    // The format "Ar - Ti" as its document keeps it, and its saved state alone.
    put(folder, "fuzz_tag_formats", "document",
        text("<!--Settings of ucFormatEditor (Format Editor)--><ucFormatEditor><tag_formats><tag_format "
             "Description=\"Ar - Ti\" "
             "Value="
             "\"VFdQQgABAAAABAAAAAoAcAB0AGYAXwAxAwAAADdUV1BCAAEAAAADAAAABgBmAG0AdAEAAAABAAAABgB2AGEAbAEAAAACAAAABgBkAGU"
             "AbAEAAAABAAAACgBwAHQAZgBfADIDAAAAPVRXUEIAAQAAAAMAAAAGAGYAbQB0AQAAAAIAAAAGAHYAYQBsAgAAAAYAIAAtACAAAAAGAGQA"
             "ZQBsAQAAAAEAAAAKAHAAdABmAF8AMwMAAAA3VFdQQgABAAAAAwAAAAYAZgBtAHQBAAAAAQAAAAYAdgBhAGwBAAAABQAAAAYAZABlAGwBA"
             "AAAAQAAAAYAYwBuAHQBAAAAAw==\"/></tag_formats></ucFormatEditor>"));
    // The explicit count is needed because the data holds zero bytes, at which a string made from
    // a bare literal would stop. 253 is nine rows of 26 bytes and one of 19; change it together
    // with the data.
    put(folder, "fuzz_tag_formats", "state",
        text(std::string(
            "\x54\x57\x50\x42\x00\x01\x00\x00\x00\x04\x00\x00\x00\x0a\x00\x70\x00\x74\x00\x66\x00\x5f\x00\x31\x03\x00"
            "\x00\x00\x37\x54\x57\x50\x42\x00\x01\x00\x00\x00\x03\x00\x00\x00\x06\x00\x66\x00\x6d\x00\x74\x01\x00\x00"
            "\x00\x01\x00\x00\x00\x06\x00\x76\x00\x61\x00\x6c\x01\x00\x00\x00\x02\x00\x00\x00\x06\x00\x64\x00\x65\x00"
            "\x6c\x01\x00\x00\x00\x01\x00\x00\x00\x0a\x00\x70\x00\x74\x00\x66\x00\x5f\x00\x32\x03\x00\x00\x00\x3d\x54"
            "\x57\x50\x42\x00\x01\x00\x00\x00\x03\x00\x00\x00\x06\x00\x66\x00\x6d\x00\x74\x01\x00\x00\x00\x02\x00\x00"
            "\x00\x06\x00\x76\x00\x61\x00\x6c\x02\x00\x00\x00\x06\x00\x20\x00\x2d\x00\x20\x00\x00\x00\x06\x00\x64\x00"
            "\x65\x00\x6c\x01\x00\x00\x00\x01\x00\x00\x00\x0a\x00\x70\x00\x74\x00\x66\x00\x5f\x00\x33\x03\x00\x00\x00"
            "\x37\x54\x57\x50\x42\x00\x01\x00\x00\x00\x03\x00\x00\x00\x06\x00\x66\x00\x6d\x00\x74\x01\x00\x00\x00\x01"
            "\x00\x00\x00\x06\x00\x76\x00\x61\x00\x6c\x01\x00\x00\x00\x05\x00\x00\x00\x06\x00\x64\x00\x65\x00\x6c\x01"
            "\x00\x00\x00\x01\x00\x00\x00\x06\x00\x63\x00\x6e\x00\x74\x01\x00\x00\x00\x03",
            253)));
    put(folder, "fuzz_playlist_read", "extended",
        text("#EXTM3U\r\n#EXTINF:215,Artist - Title\r\nsong.mp3\r\n#EXTINF:-1,x\r\n/music/rock/b.mp3\r\n"));
    // LF endings, an empty line, a parent-folder path, a "#" line that is no known mark, and a
    // last line without a line break.
    put(folder, "fuzz_playlist_read", "plain-lf", text("a.mp3\nrock/b.mp3\n../c.mp3\n\n# not a mark\nlast.mp3"));
    put(folder, "fuzz_playlist_read", "bom-utf8", text("\xEF\xBB\xBF#EXTM3U\r\nCaf\xC3\xA9 \xE2\x99\xAB.mp3\r\n"));
    // A lone 0xE9 before "." is no complete UTF-8 sequence, and 0xFF and 0xFE never occur in
    // UTF-8.
    put(folder, "fuzz_playlist_read", "not-utf8", text("Caf\xE9.mp3\r\n\xFF\xFE.mp3\r\n"));
    put(folder, "fuzz_playlist_read", "lone-cr", text("a.mp3\rb.mp3\r\n"));
    put(folder, "fuzz_playlist_read", "binary", Bytes{'a', '\r', '\n', 0, 1, 2, 0xFF});
    // The line has 4097 characters before its CR LF, one more than 4096.
    put(folder, "fuzz_playlist_read", "long-line", text(std::string(4097, 'a') + "\r\n"));

    // Format, a zero byte, then the name: the built-in formats on names that fit and names that don't.
    const auto parse = [&](const std::string& seed, const std::string& format, const std::string& name) {
        // The target splits at the first zero byte, so a format must not contain one.
        put(folder, "fuzz_parse_file_name", seed, Mp3Fixture::cat({text(format), {0}, text(name)}));
    };
    // "@2" picks the second " - ", so the pieces are artist Ar, album Al, track 5 and title Ti.
    parse("full", "2| - |1| - @2|4|.|5", "Ar - Al - 5.Ti");
    // The track's piece is "xy", no number, which leads to the missing-track result.
    parse("no-track", "2| - |1| - @2|4|.|5", "Ar - Al - xy.Ti");
    // 99999 is above 32767, the largest 16-bit track, and leads to the Overflow error the target
    // accepts.
    parse("overflow", "2| - |4|.|5", "A - B - 99999.C");
    parse("two-fields", "2| - |5", "Mot\xC3\xB6rhead - Ace");
    parse("year-first", "3|_|2|_@2|5", "1999_Band_Song_x");
    // Two fields with nothing between them, an empty delimiter, an empty one with occurrence 0,
    // and a field of the unlisted code 9.
    parse("odd-items", "5|5||@0|%9|4", "a||b");
    parse("empty-name", "4", "");

    const std::string head = "<html>\n  <head>\n    <title>Tunewright</title>\n";
    const auto meta = [](const std::string& name, const std::string& content) {
        return "    <meta name=\"" + name + "\" content=\"" + content + "\">\n";
    };
    put(folder, "fuzz_version_page", "published",
        text(head + meta("Program", "Tunewright") + meta("Version", "1.5.2") +
             "  </head>\n  <body></body>\n</html>\n"));
    put(folder, "fuzz_version_page", "swapped",
        text(head + meta("Version", "1.5.2") + meta("Program", "Tunewright") + "  </head>\n</html>\n"));
    // An escaped "&" in the program name, and version parts that are padded, above 65535, negative
    // or followed by a letter.
    put(folder, "fuzz_version_page", "odd-version",
        text(head + meta("Program", "T&amp;W") + meta("Version", " 70000.-1. 2x") + "</head></html>"));
    put(folder, "fuzz_version_page", "no-head", text("<html><body><p>Not Found</p></body></html>"));
    put(folder, "fuzz_version_page", "plain-text", text("Not Found"));
    // A comment ahead of the meta tags, unquoted attribute values and an uppercase attribute name:
    // valid HTML, but a plain text match on the published form would miss it.
    put(folder, "fuzz_version_page", "comment-first",
        text("<!DOCTYPE html><html><head><!-- published --><meta name=Program content=T>"
             "<meta NAME=Version content=2.0.0></head></html>"));
    return 0;
}
