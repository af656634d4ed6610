/*
 * Gives a run of files consecutive track numbers and reports how the run went. Plan pairs the
 * files with their numbers, Apply takes that plan and writes each tag, and ResultText turns the
 * Outcome that Apply returns into the status line. A file that fails is recorded in the Outcome
 * and does not stop the rest. The range helpers work on plain numbers and text and touch no file.
 */
#include "core/TrackNumbering.h"

#include "core/FileFailure.h"
#include "core/RunFile.h"

#include <QFile>
#include <QFileInfo>
#include <cstdint>
#include <fennick/FileHandler.h>
#include <fennick/ReadWriteFile.h>
#include <fennick/Tag.h>

namespace TrackNumbering {

QString JoinRange(int32_t start, int32_t end)
{
    return QString::number(start) + QLatin1Char(';') + QString::number(end);
}

void SplitRange(const QString& range, int32_t& start, int32_t& end)
{
    const qsizetype cut = range.indexOf(QLatin1Char(';'));
    // Without a ";" the whole text is the start: "5" gives 5 and 0, while "3; 12" gives 3 and 12.
    start = range.left(cut < 0 ? range.size() : cut).trimmed().toInt();
    end = cut < 0 ? 0 : range.mid(cut + 1).trimmed().toInt();
}

bool FileTrackRange(int32_t count, int32_t track, int32_t& start, int32_t& end)
{
    // Start and end keep the caller's values here.
    if (track <= 0)
        return false;
    // For 10 files, track 12 gives 3 to 12; track 4 would have to start at -5, so it gives 4 to 13
    // instead.
    if (track - count + 1 > 0) {
        start = track - count + 1;
        end = track;
    } else {
        start = track;
        end = track + count - 1;
    }
    return true;
}

std::vector<std::pair<QString, int32_t>> Plan(const QStringList& files, int32_t start)
{
    std::vector<std::pair<QString, int32_t>> plan;
    plan.reserve(static_cast<size_t>(files.size()));
    int32_t next = start;
    for (const QString& file : files)
        plan.emplace_back(file, next++);
    return plan;
}

Outcome Apply(const std::vector<std::pair<QString, int32_t>>& plan, const Written& written)
{
    Outcome outcome;
    const auto refused = [&outcome](const QString& file, const QString& why, const QString& kind = QString()) {
        cError failure;
        failure.Source = QStringLiteral("Track numbering");
        failure.Description = why;
        failure.Mode = 1;
        outcome.failures.push_back({file, FileFailure::named(file, failure), kind});
    };
    // Numbering never takes a read-only flag off.
    const RunFile::Rule rule(RunFile::Access::Write, RunFile::OwnFlag::Keep);
    // One handler serves the whole run, so each file must be read before its tag is fetched and
    // changed.
    fennick::FileHandler handler;
    for (const auto& [file, number] : plan) {
        const RunFile run(file, rule);
        if (!run.mayChange()) {
            refused(file, run.refusal(), run.kind());
            continue;
        }
        // A file that could not be opened goes by its name, whose steps say why it fails.
        fennick::ReadWriteFile* opened = run.writable();
        if (!opened)
            handler.setFileName(QFile::encodeName(file).toStdString());
        if ((opened ? handler.ReadTagFrom(*opened) : handler.ReadTag()) == fennick::ID3Unknown) {
            refused(file, QStringLiteral("The file has no ID3v1x tag."));
            continue;
        }
        const std::shared_ptr<fennick::Tag> tag = handler.ID3v1xTag();
        // Past 16 bits the tag cannot even hold the number; the library refuses 256 and up itself.
        if (number > INT16_MAX) {
            refused(file, QStringLiteral("The track number ") + QString::number(number) +
                              QStringLiteral(" does not fit into the tag."));
            continue;
        }
        // The check above keeps the cast from wrapping: 65537 would become 1.
        tag->setTrack(static_cast<int16_t>(number));
        // ID3v1.0 has no track field; only version 1.1 can store the number.
        tag->setTagType(fennick::ID3V11);
        if (opened ? handler.WriteTagTo(*opened) : handler.WriteTag()) {
            if (written)
                written(file, opened);
        } else {
            // Built before the next file reuses the handler; the kind stays empty, so ResultText
            // shows the bare name.
            outcome.failures.push_back({file, FileFailure::ofLibrary(file, handler)});
        }
    }
    return outcome;
}

QString ResultText(int32_t count, const Outcome& outcome)
{
    const int32_t failed = outcome.failed();
    if (failed == 0)
        return QStringLiteral("Track number(s) successfully set");
    QStringList names;
    for (const Outcome::Failure& failure : outcome.failures)
        names << QFileInfo(failure.file).fileName() +
                     (failure.kind.isEmpty() ? QString() : QStringLiteral(" (") + failure.kind + QLatin1Char(')'));
    // The count must be the number of planned files: 5 with 2 failures reads as 3 successful, 2
    // failed.
    return QString::number(count - failed) + QStringLiteral(" Track number(s) successful, ") + QString::number(failed) +
           QStringLiteral(" Track number(s) failed: ") + names.join(QStringLiteral(", "));
}

} // namespace TrackNumbering
