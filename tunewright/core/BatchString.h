#pragma once

#include <QString>
#include <cstdint>

// Converts the case of texts in one mode: 0 none, 1 upper case, 2 lower case, 3 proper case (the
// first letter of every word upper case, the others lower case), under the user's locale.
class BatchString {
public:
    int32_t Conversion() const noexcept { return m_conversion; }
    void setConversion(int32_t conversion) noexcept { m_conversion = conversion; }
    // Keeps the text to convert; the mode stays.
    void Initialize(const QString& text) { m_text = text; }
    QString Convert() const;

private:
    QString m_text;
    int32_t m_conversion = 0;
};
