#pragma once

#include <QVariant>
#include <cstdint>

// One item of a tag format: a tag field or a delimiter text.
class TagFormatItem {
public:
    static constexpr int32_t Attribute = 1;
    static constexpr int32_t Delimiter = 2;
    // Attribute values: the tag fields.
    static constexpr int32_t Album = 1;
    static constexpr int32_t Artist = 2;
    static constexpr int32_t Year = 3;
    static constexpr int32_t Track = 4;
    static constexpr int32_t Title = 5;

    int32_t FormatType = 0;
    // The field's number for an attribute, the text for a delimiter.
    QVariant Value;
    // Which occurrence of the delimiter in a file name is meant.
    int32_t NumOccurrencies = 0;
};
