/*
 * Sums up, over many files, how tag fields were altered to fit. add() counts a changed file and
 * merges its five fields into one running total, which fields() turns into a text for the user.
 * The total does not say which file caused what.
 */
#include "core/TagFitReport.h"

#include <QStringList>
#include <algorithm>

namespace {

void merge(fennick::TagFit::Field& into, const fennick::TagFit::Field& field)
{
    // The smallest width wins: cuts to 30 and then 28 report 28. A width counts only with its cut
    // flag, so the first cut is taken as it is; this must run before into.cut is updated below.
    if (field.cut)
        into.width = into.cut ? std::min(into.width, field.width) : field.width;
    into.cut = into.cut || field.cut;
    into.replaced = into.replaced || field.replaced;
}

QString describe(const char* name, const fennick::TagFit::Field& field)
{
    QStringList what;
    if (field.cut)
        what << QStringLiteral("cut to %1 characters").arg(field.width);
    if (field.replaced)
        what << QStringLiteral("characters replaced by \"?\"");
    return QString::fromLatin1(name) + QStringLiteral(" (") + what.join(QStringLiteral(", ")) + QLatin1Char(')');
}

} // namespace

void TagFitReport::add(const fennick::TagFit& fit)
{
    if (!fit.changed())
        return;
    ++m_files;
    merge(m_fit.title, fit.title);
    merge(m_fit.artist, fit.artist);
    merge(m_fit.album, fit.album);
    merge(m_fit.year, fit.year);
    merge(m_fit.comment, fit.comment);
}

QString TagFitReport::fields() const
{
    const std::pair<const char*, const fennick::TagFit::Field*> fields[] = {{"Title", &m_fit.title},
                                                                            {"Artist", &m_fit.artist},
                                                                            {"Album", &m_fit.album},
                                                                            {"Year", &m_fit.year},
                                                                            {"Comment", &m_fit.comment}};
    // Gives, for example, "Title (cut to 28 characters), Year (cut to 4 characters)", and an empty
    // text when no field changed.
    QStringList changed;
    for (const auto& [name, field] : fields)
        if (field->changed())
            changed << describe(name, *field);
    return changed.join(QStringLiteral(", "));
}
