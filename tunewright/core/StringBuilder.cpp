/*
 * Builds text in one vector of UTF-16 units, of which the first m_length are the text and the rest
 * is spare room. Append, Insert and setLength work out the bytes they need in 64 bits and call
 * resize(), which rounds up to the growth step, so many small pieces share one allocation.
 * Removing or shortening moves only the length and keeps the capacity.
 */
#include "core/StringBuilder.h"

#include "core/AppError.h"

#include <algorithm>
#include <limits>

namespace {
const QString kOutOfRange = QStringLiteral("Argument(s) out of range.");

[[noreturn]] void raiseBuilder(const char* source, const QString& description)
{
    raiseError(ErrorNumbers::StringBuilder, QString::fromLatin1(source), description);
}
} // namespace

// 1024 units are 2048 bytes, one default growth step.
StringBuilder::StringBuilder() : m_buffer(1024, u'\0') {}

void StringBuilder::setBufferBump(int32_t bytes)
{
    if (bytes <= 0)
        return;
    // The step must be even, because resize() halves the byte count to get whole units. The
    // largest int32 is odd and cannot be raised by one, so it is ignored.
    if (bytes % 2 != 0) {
        if (bytes == std::numeric_limits<int32_t>::max())
            return;
        ++bytes;
    }
    m_bump = bytes;
}

void StringBuilder::resize(int64_t bytes)
{
    // With a step of 2048, 2050 bytes become (2050 + 2047) / 2048 * 2048 = 4096. The 64-bit sum
    // cannot overflow before the limit is tested.
    const int64_t rounded = (bytes + m_bump - 1) / m_bump * m_bump;
    if (rounded > std::numeric_limits<int32_t>::max())
        raiseError(ErrorNumbers::OutOfMemory, QStringLiteral("CStringBuilder"), QStringLiteral("Out of memory"));
    m_buffer.resize(static_cast<size_t>(rounded / 2), u'\0');
    m_length = std::min<int32_t>(m_length, static_cast<int32_t>(m_buffer.size()));
}

void StringBuilder::setCapacity(int32_t bytes)
{
    if (bytes > 0)
        resize(bytes);
}

int32_t StringBuilder::EnsureCapacity(int32_t bytes)
{
    if (bytes > Capacity())
        setCapacity(bytes);
    return Capacity();
}

QString StringBuilder::Chars(int32_t position) const
{
    if (position < 0 || position >= m_length)
        raiseBuilder("CStringBuilder.Chars", QStringLiteral("Tried reading character past end of buffer."));
    return QString(QChar(m_buffer[static_cast<size_t>(position)]));
}

void StringBuilder::setChars(int32_t position, const QString& text)
{
    if (position < 0 || position >= m_length)
        raiseBuilder("CStringBuilder.Chars", QStringLiteral("Tried assigning character past end of buffer."));
    // Only the first unit of text is used; an empty text changes nothing.
    if (!text.isEmpty())
        m_buffer[static_cast<size_t>(position)] = text.at(0).unicode();
}

void StringBuilder::setLength(int32_t characters)
{
    if (characters < 0)
        return;
    // Doubled in 64 bits, so a huge length reaches the limit in resize() instead of wrapping to a
    // negative size.
    if (Capacity() < int64_t(characters) * 2)
        resize(int64_t(characters) * 2);
    m_length = characters;
}

StringBuilder& StringBuilder::Append(const QString& text)
{
    if (text.isEmpty())
        return *this;
    const int64_t needed = (int64_t(m_length) + text.size()) * 2;
    if (needed > Capacity())
        resize(needed);
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), m_buffer.begin() + m_length);
    m_length += static_cast<int32_t>(text.size());
    return *this;
}

StringBuilder& StringBuilder::Insert(int32_t position, const QString& text)
{
    if (position < 0 || position > m_length)
        raiseBuilder("CStringBuilder.Insert", kOutOfRange);
    if (text.isEmpty())
        return *this;
    const int64_t needed = (int64_t(m_length) + text.size()) * 2;
    if (needed > Capacity())
        resize(needed);
    // Taken after resize(), which may move the buffer and make earlier iterators invalid.
    const auto at = m_buffer.begin() + position;
    // The tail moves right over itself, so it is copied from its end. Inserting "XY" at 1 in
    // "abcd" first moves "bcd" to 3..5, then fills 1 and 2, giving "aXYbcd".
    std::copy_backward(at, m_buffer.begin() + m_length, m_buffer.begin() + m_length + text.size());
    std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), text.size(), at);
    m_length += static_cast<int32_t>(text.size());
    return *this;
}

StringBuilder& StringBuilder::Remove(int32_t position, int32_t count)
{
    if (position < 0 || count < 0 || int64_t(position) + count > m_length)
        raiseBuilder("CStringBuilder.Remove", kOutOfRange);
    std::copy(m_buffer.begin() + position + count, m_buffer.begin() + m_length, m_buffer.begin() + position);
    m_length -= count;
    return *this;
}

QString StringBuilder::ToString() const
{
    return QString(reinterpret_cast<const QChar*>(m_buffer.data()), m_length);
}
