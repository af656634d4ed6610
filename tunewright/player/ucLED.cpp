/*
 * Shows one digit or colon as a pattern of 7 by 9 dots on a child ucDigitalPanel. setCharacter
 * looks the pattern up, switches all dots off and lights those marked X. The panel takes dots only
 * once it is laid out, normally when first shown, so a character set earlier is remembered as owed
 * and drawn in showEvent. setColor changes the panel's two dot colours and then has the character
 * drawn again.
 */
#include "player/ucLED.h"

#include "core/Twips.h"
#include "player/WinColor.h"
#include "player/ucDigitalPanel.h"

#include <QPainter>
#include <QShowEvent>
#include <array>

namespace {

constexpr int Rows = 9;

// A pattern holds nine rows of seven marks, X for a lit dot.
struct Glyph {
    char character;
    std::array<const char*, Rows> rows;
};

// Column 7 stays dark, so it parts one character from the next.
constexpr std::array<Glyph, 11> Glyphs{{
    {'0', {".XXXX..", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", "X....X.", ".XXXX.."}},
    {'1', {"...X...", ".XXX...", "...X...", "...X...", "...X...", "...X...", "...X...", "...X...", "XXXXXX."}},
    {'2', {".XXXX..", "X....X.", "X....X.", "....X..", "...X...", "..X....", ".X.....", "X....X.", "XXXXXX."}},
    {'3', {".XXXX..", "X....X.", ".....X.", ".....X.", "...XX..", ".....X.", ".....X.", "X....X.", ".XXXX.."}},
    {'4', {"....X..", "...X...", "..X....", ".X..X..", "X...X..", "XXXXXX.", "....X..", "....X..", "....X.."}},
    {'5', {"XXXXXX.", "X......", "X......", "X.XXX..", "XX...X.", ".....X.", ".....X.", "X....X.", ".XXXX.."}},
    {'6', {"...XXX.", "..X....", ".X.....", "X......", "X.XXX..", "XX...X.", "X....X.", "X....X.", ".XXXX.."}},
    {'7', {"XXXXXX.", "X....X.", ".....X.", "....X..", "....X..", "....X..", "...X...", "...X...", "...X..."}},
    {'8', {".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXX.."}},
    {'9', {".XXXX..", "X....X.", "X....X.", "X....X.", ".XXXXX.", ".....X.", "....X..", "...X...", "XXX...."}},
    {':', {".......", ".......", ".......", "..XX...", "..XX...", ".......", ".......", "..XX...", "..XX..."}},
}};

// Gives null for an empty text, for more than one character and for a character without a pattern.
const Glyph* findGlyph(const QString& character)
{
    if (character.size() != 1)
        return nullptr;
    for (const Glyph& g : Glyphs)
        if (character.at(0) == QLatin1Char(g.character))
            return &g;
    return nullptr;
}

struct Scheme {
    uint32_t on, off;
};
// The position is the number setColor takes, so 1 is red; values are in blue-green-red order.
constexpr std::array<Scheme, 4> Schemes{{
    {0x0000FF00u, 0x00008000u}, // green
    {0x000000FFu, 0x00000080u}, // red
    {0x00FFFF00u, 0x00808000u}, // cyan
    {0x000080FFu, 0x00004080u}, // orange
}};

} // namespace

ucLED::ucLED(QWidget* parent) : QWidget(parent), m_panel(new ucDigitalPanel(this))
{
    m_panel->setObjectName(QStringLiteral("ucDigitalPanel"));
    setSize(3);
}

void ucLED::setSize(int32_t value)
{
    m_size = value;
    m_panel->setDotHeight(value);
    m_panel->setDotWidth(value);
    // 105 and 135 are 7 and 9 dots at 15 twips a pixel. Size 3 gives 21 by 27 pixels, which at a
    // dot pitch of 3 without spacing makes exactly 7 by 9 dots.
    m_panel->resize(Twips::toPixels(value * 105), Twips::toPixels(value * 135));
    resize(m_panel->size());
}

void ucLED::setCharacter(const QString& value)
{
    // An owed character is tried again even when it is the same, as the panel may be laid out by
    // now.
    if (value == m_character && !m_owed)
        return;
    m_character = value;
    drawCharacter();
}

void ucLED::drawCharacter()
{
    const Glyph* g = findGlyph(m_character);
    // A panel not laid out yet cannot take the dots; the cell draws them when it is shown.
    m_owed = g && !m_panel->isLaidOut();
    if (!g || m_owed)
        return;
    // Removes the previous character and also brings a changed off colour onto the dots, since
    // setDotBackColor only stores it.
    m_panel->setActive(0);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < 7; ++x)
            if (g->rows[static_cast<size_t>(y)][x] == 'X')
                m_panel->ActivateDot(x + 1, y + 1);
}

QStringList ucLED::glyph(const QString& character)
{
    QStringList rows;
    if (const Glyph* g = findGlyph(character))
        for (const char* row : g->rows)
            rows << QString::fromLatin1(row);
    return rows;
}

int32_t ucLED::HasBorder() const
{
    return m_panel->HasDotBorder();
}

void ucLED::setHasBorder(int32_t value)
{
    m_panel->setHasDotBorder(value);
}

int32_t ucLED::ScaleWidth() const
{
    return Twips::fromPixels(m_panel->width());
}

int32_t ucLED::ScaleHeight() const
{
    return Twips::fromPixels(m_panel->height());
}

void ucLED::setColor(int32_t value)
{
    // Another number keeps the present colours, but the character is still redrawn.
    if (value >= 0 && value < static_cast<int32_t>(Schemes.size())) {
        m_panel->setDotColor(Schemes[static_cast<size_t>(value)].on);
        m_panel->setDotBackColor(Schemes[static_cast<size_t>(value)].off);
    }
    update();
    // Setting the same character twice does nothing, so it is emptied first and then set back. The
    // copy is needed because the first call overwrites m_character; that call leaves the dots
    // alone, as an empty text has no pattern.
    const QString shown = m_character;
    setCharacter(QString());
    setCharacter(shown);
    // The new fill lit every dot; without a glyph to draw over it the cell would look fully lit.
    if (!findGlyph(shown))
        m_panel->setActive(0);
}

uint32_t ucLED::DotColor() const
{
    return m_panel->DotColor();
}

uint32_t ucLED::DotBackColor() const
{
    return m_panel->DotBackColor();
}

void ucLED::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    m_panel->move(0, 0);
    // Qt shows child widgets before it sends the parent its show event, so the panel has had its
    // chance to lay out the grid. If that failed, the character stays owed.
    if (m_owed)
        drawCharacter();
}

void ucLED::paintEvent(QPaintEvent*)
{
    // The panel covers the cell as setSize leaves them, so this off colour shows only where the
    // cell is made larger.
    QPainter(this).fillRect(rect(), WinColor::toQColor(m_panel->DotBackColor()));
}
