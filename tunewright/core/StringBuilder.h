#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// A text buffer that grows in fixed steps, so a page of many small pieces is built without a new text
// per piece. Sizes are in bytes (two per UTF-16 unit), positions in characters from 0.
class StringBuilder {
public:
    StringBuilder();

    // The growth step in bytes; a value above 0 sets it (an odd one raised by one), others are ignored.
    int32_t BufferBump() const { return m_bump; }
    void setBufferBump(int32_t bytes);

    // The buffer's size in bytes; writing rounds up to the step and cuts the text when it no longer fits.
    int32_t Capacity() const { return static_cast<int32_t>(m_buffer.size() * 2); }
    void setCapacity(int32_t bytes);

    // One character at a position from 0 to Length - 1; raises outside that range.
    QString Chars(int32_t position) const;
    void setChars(int32_t position, const QString& text);

    // Number of characters; writing a longer length shows whatever the buffer held behind the text.
    int32_t Length() const { return m_length; }
    void setLength(int32_t characters);

    StringBuilder& Append(const QString& text);
    // Grows to at least that many bytes; the capacity after the call.
    int32_t EnsureCapacity(int32_t bytes);
    StringBuilder& Insert(int32_t position, const QString& text);
    StringBuilder& Remove(int32_t position, int32_t count);
    QString ToString() const;

private:
    void resize(int64_t bytes);

    std::vector<char16_t> m_buffer;
    int32_t m_length = 0; // characters in use
    int32_t m_bump = 2048;
};
