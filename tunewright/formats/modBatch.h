#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace fennick {
class Tag;
}
class TagFormat;

// The per-file steps of a batch run: a file's name cut into a tag, completed with the default tag, and
// written or only reported. Shared by the batch page and the batch dialog.
namespace modBatch {

// The result of one file: ok or error, with the message of its result row.
struct Result {
    bool ok = false;
    QString message;
};

// A new tag with the parsed fields; an empty Artist, Album, Year or Comment, an undefined genre and a
// track of 0 (with its tag type) are taken from the default. The Title never is.
std::shared_ptr<fennick::Tag> MergeWithDefaultTag(const fennick::Tag& parsed, const fennick::Tag& defaultTag);

// Parses the file's base name by the format into `parsed`; true on a parse error. A track beyond 16
// bits raises 6 "Overflow".
bool ParseFile(const TagFormat& format, const QString& fileName, std::shared_ptr<fennick::Tag>& parsed);

// Decides a parsed file's result: parse error, test mode, a tag kept, or the merged tag written.
// A file the tag library cannot open raises.
Result TagFile(const QString& fileName, const std::shared_ptr<fennick::Tag>& parsed, bool parseError,
               const fennick::Tag& defaultTag, bool testMode, bool overwrite);

// The error row of a file whose steps failed: the failure's one-line form.
Result Failure(std::exception_ptr error);

// One file's steps, whatever happens: a failure becomes the file's error row. `format` gives the run's
// format (it may raise); `count` learns once whether the file counts as an error, before any writing.
Result ProcessFile(const QString& fileName, const std::function<std::shared_ptr<TagFormat>()>& format,
                   const fennick::Tag& defaultTag, bool testMode, bool overwrite,
                   const std::function<void(bool error)>& count = {});

} // namespace modBatch
