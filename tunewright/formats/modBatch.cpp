/*
 * Takes one file of a batch run from its name to a result row. ProcessFile runs the whole chain:
 * it obtains the format, has ParseFile cut the name into a tag, reports the parse outcome through
 * the callback and passes the tag to TagFile, which merges in the defaults and writes. What any of
 * these steps throws becomes an error row through Failure. Between files nothing is kept but the
 * number of the undefined genre.
 */
#include "formats/modBatch.h"

#include "core/AppError.h"
#include "core/cError.h"
#include "formats/modTagFormat.h"
#include "media/modFileFunction.h"

#include <QFile>
#include <fennick/FileHandler.h>
#include <fennick/Genre.h>
#include <fennick/Genres.h>
#include <fennick/ReadWriteFile.h>
#include <fennick/Tag.h>
#include <fennick/TagError.h>

namespace modBatch {

std::shared_ptr<fennick::Tag> MergeWithDefaultTag(const fennick::Tag& parsed, const fennick::Tag& defaultTag)
{
    auto tag = std::make_shared<fennick::Tag>();
    tag->setAlbum(parsed.Album());
    tag->setArtist(parsed.Artist());
    tag->setComment(parsed.Comment());
    tag->setGenre(parsed.Genre());
    tag->setTagType(parsed.TagType());
    tag->setTitle(parsed.Title());
    tag->setTrack(parsed.Track());
    tag->setYear(parsed.Year());

    if (tag->Artist().empty() && !defaultTag.Artist().empty())
        tag->setArtist(defaultTag.Artist());
    if (tag->Album().empty() && !defaultTag.Album().empty())
        tag->setAlbum(defaultTag.Album());
    // The tag type travels with the track: a parsed track of 7 keeps its own type, while a parsed
    // 0 with a default of 3 becomes 3 with the default's type.
    if (tag->Track() == 0 && defaultTag.Track() != 0) {
        tag->setTrack(defaultTag.Track());
        tag->setTagType(defaultTag.TagType());
    }
    if (tag->Year().empty() && !defaultTag.Year().empty())
        tag->setYear(defaultTag.Year());
    if (tag->Comment().empty() && !defaultTag.Comment().empty())
        tag->setComment(defaultTag.Comment());
    // The undefined genre is the last entry of the list, by position. The list is the same for every
    // tag, so it is looked up once rather than built again for each file of a run.
    static const int undefinedNum = [] {
        const fennick::Genres genres;
        // Item is asked for position Count(), the last one when counting from 1; 255 is used if
        // the list gives nothing there.
        const auto undefined = genres.Item(static_cast<std::int64_t>(genres.Count()));
        return undefined ? static_cast<int>(undefined->Num()) : 255;
    }();
    if (tag->Genre() == undefinedNum && defaultTag.Genre() != undefinedNum)
        tag->setGenre(defaultTag.Genre());
    return tag;
}

bool ParseFile(const TagFormat& format, const QString& fileName, std::shared_ptr<fennick::Tag>& parsed)
{
    return modTagFormat::ParseFileName(format, modFileFunction::GetBaseNamePart(fileName), parsed);
}

Result TagFile(const QString& fileName, const std::shared_ptr<fennick::Tag>& parsed, bool parseError,
               const fennick::Tag& defaultTag, bool testMode, bool overwrite)
{
    // Tested before `parsed` is looked at, so a null tag is accepted along with a parse error and
    // raises only without one.
    if (parseError)
        return {false, QStringLiteral("Parsing error: Filename doesn't match with the format.")};
    if (!parsed)
        raiseObjectNotSet(QStringLiteral("modBatch::TagFile"));
    auto tag = MergeWithDefaultTag(*parsed, defaultTag);
    // Returns before the file is opened, so a test run gives an ok row even for a file that could
    // not be written.
    if (testMode)
        return {true, QStringLiteral("Testmode: Don't write Tag.")};

    fennick::FileHandler handler;
    handler.setFileName(QFile::encodeName(fileName).toStdString());
    // One open serves the test and the write. A file that cannot be opened for writing takes the two steps of
    // their own, so its row tells what it always told.
    const auto file = fennick::ReadWriteFile::openIfPossible(handler.FileName());
    QString message;
    if (file ? handler.HasTagIn(*file) : handler.HasTag()) {
        if (!overwrite)
            return {true, QStringLiteral("A Tag exists: Tag not overwritten.")};
        message = QStringLiteral("Overwrite Tag.");
    } else {
        message = QStringLiteral("New Tag.");
    }
    handler.setID3v1xTag(tag);
    if (!(file ? handler.WriteTagTo(*file) : handler.WriteTag()))
        return {false, message + QStringLiteral(" - ") + QString::fromStdString(handler.LastError()->Stream())};
    return {true, message};
}

Result Failure(std::exception_ptr error)
{
    cError record;
    record.CopyError(error);
    return {false, record.Stream()};
}

Result ProcessFile(const QString& fileName, const std::function<std::shared_ptr<TagFormat>()>& format,
                   const fennick::Tag& defaultTag, bool testMode, bool overwrite,
                   const std::function<void(bool error)>& count)
{
    bool counted = false;
    try {
        const std::shared_ptr<TagFormat> chosen = format();
        if (!chosen)
            raiseObjectNotSet(QStringLiteral("modBatch::ProcessFile"));
        std::shared_ptr<fennick::Tag> parsed;
        const bool parseError = ParseFile(*chosen, fileName, parsed);
        // Set before the callback runs, so nothing thrown from here on can count the file twice. A
        // write that fails later gives an error row, but the count keeps the parse outcome.
        counted = true;
        if (count)
            count(parseError);
        return TagFile(fileName, parsed, parseError, defaultTag, testMode, overwrite);
    } catch (...) {
        Result failure = Failure(std::current_exception());
        // Still uncounted means that getting the format or parsing raised, as a track of 40000
        // does by exceeding 16 bits; the file then counts as an error.
        if (!counted && count)
            count(true);
        return failure;
    }
}

} // namespace modBatch
