/*
 * Writes tags with the library and reads them back through TagLib, so that a mistake made alike by
 * the library's own writer and reader would still show. Two kinds of tag go onto the same file one
 * after the other, and the fields are compared after each write. At the end the tag is removed,
 * and TagLib must find none. A build without TagLib skips the test.
 */
#include "Mp3Fixture.h"
#include "TempDir.h"

#include "fennick/FileHandler.h"
#include "fennick/Tag.h"

#include <gtest/gtest.h>

#ifdef TW_HAVE_TAGLIB
#include <taglib/id3v1tag.h>
#include <taglib/mpegfile.h>
#endif

using namespace fennick;

// An independent reader must see in written files what the library meant to write.
TEST(TagLibCrossCheck, ReadsWhatTheLibraryWrites)
{
#ifndef TW_HAVE_TAGLIB
    GTEST_SKIP() << "TagLib not installed";
#else
    TempDir dir;
    const std::string path = dir.file("cross.mp3");
    Mp3Fixture::write(path, Mp3Fixture::build({}));

    struct Case {
        EID3TagConstants kind;
        const char* title;
        unsigned track;
    };
    // TagLib decodes ID3v1 as Latin-1, which agrees with 1252 outside 0x80-0x9F.
    for (const Case& c : {Case{ID3V11,
                               "Caf\xC3\xA9 \xC3\xBC"
                               "ber alles",
                               7},
                          Case{ID3V1, "Plain", 0}}) {
        // The second round writes over the ID3v1.1 tag of the first, so its expected track of 0
        // also shows that the old 7 is gone.
        FileHandler handler;
        handler.setFileName(path);
        const auto tag = handler.ID3v1xTag();
        tag->setTagType(c.kind);
        tag->setTitle(c.title);
        tag->setArtist("An Artist");
        tag->setAlbum("An Album");
        tag->setYear("1987");
        tag->setComment("A comment of exactly twenty-eight!!");
        tag->setTrack(static_cast<std::int16_t>(c.track));
        tag->setGenre(17);
        ASSERT_TRUE(handler.WriteTag());

        // TagLib parses the tags on opening, so the file is opened after the write. The false
        // skips reading the audio properties.
        TagLib::MPEG::File file(path.c_str(), false);
        ASSERT_TRUE(file.isValid());
        // With false TagLib does not create a missing tag but returns null, which the next check
        // catches.
        const TagLib::ID3v1::Tag* read = file.ID3v1Tag(false);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->title().to8Bit(true), c.title);
        EXPECT_EQ(read->artist().to8Bit(true), "An Artist");
        EXPECT_EQ(read->album().to8Bit(true), "An Album");
        EXPECT_EQ(read->year(), 1987u);
        // The comment has 35 characters. ID3v1 keeps 30 of them; ID3v1.1 gives the last two bytes
        // of the field to a zero and the track number, which leaves 28.
        EXPECT_EQ(read->comment().to8Bit(true),
                  c.kind == ID3V11 ? "A comment of exactly twenty-" : "A comment of exactly twenty-ei");
        EXPECT_EQ(read->track(), c.track);
        EXPECT_EQ(read->genreNumber(), 17u);
    }

    FileHandler remover;
    remover.setFileName(path);
    ASSERT_TRUE(remover.RemoveTag());
    TagLib::MPEG::File file(path.c_str(), false);
    EXPECT_FALSE(file.hasID3v1Tag());
#endif
}
