#pragma once

#include "core/cError.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fennick {
class ReadOnlyFile;
}

// Consecutive track numbers for a run of files, written into their ID3v1.1 tags.
namespace TrackNumbering {

// "start;end".
QString JoinRange(int32_t start, int32_t end);
// Start is the text before the first ";", End the text after it; a part that is no number gives 0.
void SplitRange(const QString& range, int32_t& start, int32_t& end);

// The range offered for `count` files when the current file's name gives `track`: the track ends the
// run when it can, else starts it. False (no range) when the track is not above 0.
bool FileTrackRange(int32_t count, int32_t track, int32_t& start, int32_t& end);

// Each file with the number it gets: consecutive from `start`, in the given order.
std::vector<std::pair<QString, int32_t>> Plan(const QStringList& files, int32_t start);

struct Outcome {
    struct Failure {
        QString file;
        cError why;   // the file named in it
        QString kind; // left as it is: why, as a list of names says it ("read-only")
    };
    // In the order of the plan.
    std::vector<Failure> failures;
    int32_t failed() const { return static_cast<int32_t>(failures.size()); }
};

// Told of each file written, right after its write: the file still open (null when it was written by its
// name), so what is read of it next needs no second open.
using Written = std::function<void(const QString& file, fennick::ReadOnlyFile* opened)>;

// Writes the planned numbers, each file opened once. A file the run may not change (RunFile: an archive, a
// read-only file, no regular file), a file without a tag, or one the tag library refuses (a number over 255),
// counts as failed; its number goes to no other file and the run goes on. The read-only flag is never cleared.
Outcome Apply(const std::vector<std::pair<QString, int32_t>>& plan, const Written& written = {});

// The status text of a run over `count` files; the failed files are named by their file names, a file left as it
// is with why ("(read-only)").
QString ResultText(int32_t count, const Outcome& outcome);

} // namespace TrackNumbering
