#pragma once

#include "core/ISubject.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

class TagFormat;

// The list of tag formats the pages share as the subject "TagFormats": ordered, each format optionally
// kept under a text key; positions count from 1.
class TagFormats : public ISubject {
public:
    using Formats = std::vector<std::shared_ptr<TagFormat>>;

    // Gives the format the list's display names, then keeps it under the key ("" for none). Raises 457
    // when the key is taken.
    std::shared_ptr<TagFormat> Add(std::shared_ptr<TagFormat> format, const QString& key = QString());
    // Raises 9 "Subscript out of range" outside 1..Count.
    std::shared_ptr<TagFormat> Item(int32_t position) const;
    // Raises 5 "Invalid procedure call or argument" for a key that is not there.
    std::shared_ptr<TagFormat> Item(const QString& key) const;
    int32_t Count() const noexcept { return static_cast<int32_t>(m_formats.size()); }
    void Remove(int32_t position);
    void Remove(const QString& key);
    // Walks the formats in order.
    Formats::const_iterator begin() const noexcept { return m_formats.begin(); }
    Formats::const_iterator end() const noexcept { return m_formats.end(); }

    // Keeps the five names as given and hands them to every format.
    void setVisualization(const QString& title, const QString& artist, const QString& album, const QString& track,
                          const QString& year);
    // The first format's display names; unchanged arguments when the list is empty.
    void getVisualization(QString& title, QString& artist, QString& album, QString& track, QString& year) const;

    QString Key() const override { return QStringLiteral("TagFormats"); }

private:
    size_t indexOf(int32_t position) const;
    size_t indexOf(const QString& key) const;
    void removeAt(size_t index);

    Formats m_formats;
    std::vector<QString> m_keys; // beside m_formats; "" for a format kept without a key
    // Title, Artist, Album, Track, Year.
    std::array<QString, 5> m_names;
};
