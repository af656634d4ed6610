#pragma once

#include "core/IPersist.h"

#include <QString>
#include <QVariant>
#include <cstdint>

// One item of a tag format: a tag field or a delimiter text.
class TagFormatItem : public IPersist {
public:
    static constexpr int32_t Attribute = 1;
    static constexpr int32_t Delimiter = 2;
    // Attribute values: the tag fields.
    static constexpr int32_t Album = 1;
    static constexpr int32_t Artist = 2;
    static constexpr int32_t Year = 3;
    static constexpr int32_t Track = 4;
    static constexpr int32_t Title = 5;

    int32_t FormatType() const noexcept { return m_formatType; }
    void setFormatType(int32_t formatType) noexcept { m_formatType = formatType; }
    // The field's number for an attribute, the text for a delimiter; each keeps its kind.
    const QVariant& Value() const noexcept { return m_value; }
    // Also makes the item the first occurrence, so a constructor sets the occurrence afterwards.
    void setValue(const QVariant& value);
    // Which occurrence of the delimiter, counted from the start of a file name, is meant.
    int32_t NumOccurrencies() const noexcept { return m_numOccurrencies; }
    void setNumOccurrencies(int32_t numOccurrencies) noexcept { m_numOccurrencies = numOccurrencies; }

    // "fmt", "val", "del" in a property bag.
    QByteArray Save() override;
    // Missing values read as 0, empty and 0.
    void Load(const QByteArray& State) override;

    bool operator==(const TagFormatItem& other) const;

private:
    int32_t m_formatType = 0;
    QVariant m_value;
    int32_t m_numOccurrencies = 0;
};
