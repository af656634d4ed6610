/*
 * Keeps tag formats and their optional keys in two parallel lists, where the same index means the
 * same format. Lookups and removals by position or key first go through indexOf, which raises for
 * a bad argument before anything changes. The list also remembers five display names, so that
 * formats added later show the same names as those already there.
 */
#include "formats/TagFormats.h"

#include "core/AppError.h"
#include "formats/TagFormat.h"

#include <QCoreApplication>
#include <algorithm>

std::shared_ptr<TagFormat> TagFormats::Add(std::shared_ptr<TagFormat> format, const QString& key)
{
    if (!format)
        raiseObjectNotSet(QStringLiteral("TagFormats::Add"));
    // Both checks run before the format or the lists are touched, so a refused Add changes
    // nothing. Empty keys are exempt and may repeat.
    if (!key.isEmpty() && std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end())
        raiseError(ErrorNumbers::DuplicateKey, QCoreApplication::applicationName(),
                   QStringLiteral("This key is already associated with an element of this collection"));
    format->setVisualization(m_names[0], m_names[1], m_names[2], m_names[3], m_names[4]);
    m_formats.push_back(format);
    m_keys.push_back(key);
    return format;
}

size_t TagFormats::indexOf(int32_t position) const
{
    if (position < 1 || position > Count())
        raiseError(ErrorNumbers::SubscriptOutOfRange, QCoreApplication::applicationName(),
                   QStringLiteral("Subscript out of range"));
    return static_cast<size_t>(position - 1);
}

size_t TagFormats::indexOf(const QString& key) const
{
    // An empty key counts as not found; otherwise it would match the first format kept without a
    // key.
    const auto it = key.isEmpty() ? m_keys.end() : std::find(m_keys.begin(), m_keys.end(), key);
    if (it == m_keys.end())
        raiseError(ErrorNumbers::InvalidCall, QCoreApplication::applicationName(),
                   QStringLiteral("Invalid procedure call or argument"));
    return static_cast<size_t>(it - m_keys.begin());
}

std::shared_ptr<TagFormat> TagFormats::Item(int32_t position) const
{
    return m_formats[indexOf(position)];
}

std::shared_ptr<TagFormat> TagFormats::Item(const QString& key) const
{
    return m_formats[indexOf(key)];
}

void TagFormats::removeAt(size_t index)
{
    // Both lists lose the same index, or later keys would point to the wrong formats.
    m_formats.erase(m_formats.begin() + static_cast<std::ptrdiff_t>(index));
    m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
}

void TagFormats::Remove(int32_t position)
{
    removeAt(indexOf(position));
}

void TagFormats::Remove(const QString& key)
{
    removeAt(indexOf(key));
}

void TagFormats::setVisualization(const QString& title, const QString& artist, const QString& album,
                                  const QString& track, const QString& year)
{
    m_names = {title, artist, album, track, year};
    for (const auto& format : m_formats)
        format->setVisualization(title, artist, album, track, year);
}

void TagFormats::getVisualization(QString& title, QString& artist, QString& album, QString& track, QString& year) const
{
    // Asks a format rather than m_names, which may hold blanks that the formats passed over.
    if (!m_formats.empty())
        m_formats.front()->getVisualization(title, artist, album, track, year);
}
