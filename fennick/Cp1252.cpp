/*
 * Converts text between Windows-1252 bytes and UTF-8. Reading maps each byte to one code point and
 * encodes it; writing decodes the UTF-8, composes separate accents, cuts to the field's width and
 * maps each remaining character to one byte. Composing comes before the cut, so the width counts
 * stored characters, not UTF-8 bytes or accents typed apart. fromUtf8 and fit go through the same
 * steps, which is why fit can tell beforehand what a write loses. Nothing is kept between calls.
 */
#include "Cp1252.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace fennick::detail::Cp1252 {

namespace {

// Code points of the bytes 0x80..0x9F; every other byte is its own code point.
constexpr char32_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Lies above U+10FFFF, so no decoded character can equal it. It counts as a starter and stands in
// neither table, so compose leaves it alone and toByte turns it into '?'.
constexpr char32_t kInvalid = 0xFFFFFFFF;

// Needs a code point below U+10000, since three bytes are the longest form it writes; the highest
// one toUtf8 passes is U+2122. U+00E9, for example, becomes C3 A9.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The code point at `pos`, advancing `pos`; kInvalid (one byte consumed) for malformed input.
char32_t nextCodePoint(std::string_view text, std::size_t& pos)
{
    const auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return lead;
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
        return kInvalid;
    }
    // pos already stands behind the lead byte and moves further only on success. A sequence cut
    // off by the end of the text thus gives one kInvalid for each of its bytes: E2 82 gives two,
    // as 82 cannot lead.
    if (pos + static_cast<std::size_t>(extra) > text.size())
        return kInvalid;
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80)
            return kInvalid;
        // For E2 82 AC, cp goes from 0x2 to 0x82 to 0x20AC, the euro sign.
        cp = (cp << 6) | (next & 0x3F);
    }
    // min refuses overlong forms: C0 80 would decode to 0, which belongs in one byte.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return kInvalid;
    pos += static_cast<std::size_t>(extra);
    return cp;
}

// A letter and a combining mark that compose (canonically, as in NFC) into a letter Windows-1252 holds.
struct Composition {
    char32_t base;
    char32_t mark;
    char32_t letter;
};

// clang-format off
constexpr Composition kCompositions[] = {
    {'A', 0x300, 0xC0}, {'E', 0x300, 0xC8}, {'I', 0x300, 0xCC}, {'O', 0x300, 0xD2}, {'U', 0x300, 0xD9},
    {'a', 0x300, 0xE0}, {'e', 0x300, 0xE8}, {'i', 0x300, 0xEC}, {'o', 0x300, 0xF2}, {'u', 0x300, 0xF9},
    {'A', 0x301, 0xC1}, {'E', 0x301, 0xC9}, {'I', 0x301, 0xCD}, {'O', 0x301, 0xD3}, {'U', 0x301, 0xDA},
    {'Y', 0x301, 0xDD}, {'a', 0x301, 0xE1}, {'e', 0x301, 0xE9}, {'i', 0x301, 0xED}, {'o', 0x301, 0xF3},
    {'u', 0x301, 0xFA}, {'y', 0x301, 0xFD},
    {'A', 0x302, 0xC2}, {'E', 0x302, 0xCA}, {'I', 0x302, 0xCE}, {'O', 0x302, 0xD4}, {'U', 0x302, 0xDB},
    {'a', 0x302, 0xE2}, {'e', 0x302, 0xEA}, {'i', 0x302, 0xEE}, {'o', 0x302, 0xF4}, {'u', 0x302, 0xFB},
    {'A', 0x303, 0xC3}, {'N', 0x303, 0xD1}, {'O', 0x303, 0xD5}, {'a', 0x303, 0xE3}, {'n', 0x303, 0xF1},
    {'o', 0x303, 0xF5},
    {'A', 0x308, 0xC4}, {'E', 0x308, 0xCB}, {'I', 0x308, 0xCF}, {'O', 0x308, 0xD6}, {'U', 0x308, 0xDC},
    {'Y', 0x308, 0x178}, {'a', 0x308, 0xE4}, {'e', 0x308, 0xEB}, {'i', 0x308, 0xEF}, {'o', 0x308, 0xF6},
    {'u', 0x308, 0xFC}, {'y', 0x308, 0xFF},
    {'A', 0x30A, 0xC5}, {'a', 0x30A, 0xE5},
    {'S', 0x30C, 0x160}, {'Z', 0x30C, 0x17D}, {'s', 0x30C, 0x161}, {'z', 0x30C, 0x17E},
    {'C', 0x327, 0xC7}, {'c', 0x327, 0xE7},
};
// clang-format on

// The canonical combining class of the marks above; 0 (a starter) for everything else.
int combiningClass(char32_t cp)
{
    // A mark added to kCompositions needs its case here too, or it would count as a starter and
    // end the run of marks it stands in.
    switch (cp) {
    case 0x300:
    case 0x301:
    case 0x302:
    case 0x303:
    case 0x308:
    case 0x30A:
    case 0x30C:
        return 230;
    case 0x327:
        return 202;
    default:
        return 0;
    }
}

std::optional<char32_t> composed(char32_t base, char32_t mark)
{
    for (const auto& c : kCompositions) {
        if (c.base == base && c.mark == mark)
            return c.letter;
    }
    return std::nullopt;
}

// Canonical ordering and composition (the NFC steps) over the marks of the table: "e" + U+0301 becomes
// U+00E9, so text typed with separate accents still fits the code page.
void compose(std::vector<char32_t>& text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t end = i;
        while (end < text.size() && combiningClass(text[end]) != 0)
            ++end;
        // Only marks of different classes change places; those of equal class keep their typed
        // order, which decides which of them composes first.
        std::stable_sort(text.begin() + static_cast<std::ptrdiff_t>(i), text.begin() + static_cast<std::ptrdiff_t>(end),
                         [](char32_t a, char32_t b) { return combiningClass(a) < combiningClass(b); });
        // With no mark at i, end equals i, so the step of one keeps the loop moving.
        i = end == i ? i + 1 : end;
    }
    // The text is rewritten in place: kept never passes i, and starter indexes the part already
    // rewritten.
    std::size_t starter = 0;
    std::size_t kept = 0;
    int lastClass = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int cls = combiningClass(text[i]);
        if (i > 0) {
            const auto letter = composed(text[starter], text[i]);
            // A kept mark of the same class blocks a later one: in "a", U+030C, U+0301 the caron
            // finds no letter and stays, so the acute stays too. A kept cedilla (202) does not
            // block an acute (230).
            if (letter && (lastClass < cls || lastClass == 0)) {
                text[starter] = *letter;
                // lastClass stays as it was, because the composed mark is gone and blocks nothing.
                continue;
            }
        }
        if (cls == 0)
            starter = kept;
        lastClass = cls;
        text[kept++] = text[i];
    }
    text.resize(kept);
}

// The characters of the text as the code page takes them: accents typed apart composed where they can be.
std::vector<char32_t> composedCodePoints(std::string_view text)
{
    std::vector<char32_t> codePoints;
    codePoints.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();)
        codePoints.push_back(nextCodePoint(text, pos));
    compose(codePoints);
    return codePoints;
}

// Text of ASCII alone is its own bytes: nothing to compose, nothing 1252 cannot hold. Most tags are.
bool isAscii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::uint8_t toByte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<std::uint8_t>(cp);
    // Code points U+0080 to U+009F must go through the table: U+0081 is found at index 1 and gives
    // 0x81, while U+0080 is not in it and becomes '?'.
    const auto* hit = std::find(std::begin(kHigh), std::end(kHigh), cp);
    if (hit != std::end(kHigh))
        return static_cast<std::uint8_t>(0x80 + (hit - std::begin(kHigh)));
    return '?';
}

} // namespace

std::string toUtf8(const std::uint8_t* bytes, std::size_t count)
{
    std::string out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t b = bytes[i];
        appendUtf8(out, b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char32_t(b));
    }
    return out;
}

void fromUtf8(std::string_view text, std::uint8_t* out, std::size_t width)
{
    if (isAscii(text)) {
        const std::size_t count = std::min(width, text.size());
        std::copy_n(text.begin(), count, out);
        // Text that fills the width leaves no zero byte at the end, so readers must go by the
        // width.
        std::fill(out + count, out + width, std::uint8_t(0));
        return;
    }
    const std::vector<char32_t> codePoints = composedCodePoints(text);
    const std::size_t count = std::min(width, codePoints.size());
    std::transform(codePoints.begin(), codePoints.begin() + static_cast<std::ptrdiff_t>(count), out, toByte);
    std::fill(out + count, out + width, std::uint8_t(0));
}

Fit fit(std::string_view text, std::size_t width)
{
    // Every ASCII character is its own byte.
    if (isAscii(text))
        return Fit{text.size() > width, false};
    const std::vector<char32_t> codePoints = composedCodePoints(text);
    const std::size_t count = std::min(width, codePoints.size());
    Fit result;
    result.cut = codePoints.size() > width;
    // A '?' in the text itself is no loss, and characters beyond the width count only as cut.
    result.replaced = std::any_of(codePoints.begin(), codePoints.begin() + static_cast<std::ptrdiff_t>(count),
                                  [](char32_t cp) { return cp != U'?' && toByte(cp) == '?'; });
    return result;
}

} // namespace fennick::detail::Cp1252
