/*
 * Checks a dot-matrix character cell and the panel of dots inside it by reading pixels from a grab
 * of the widget. The fixture shows a fresh cell before each test, because the panel builds its
 * grid when it is first shown. The grab is sampled at the centre of each dot and turned into rows
 * of text, which are held against a design table kept here, apart from the widget's own glyphs.
 * The last test works on a bare panel, since it needs one that has not been shown yet.
 */
#include "player/ucLED.h"
#include "player/ucDigitalPanel.h"

#include <QImage>
#include <QStringList>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

// Red sits in the lowest byte, so 0x000000FF is red and 0x00FFFF00 is green plus blue. Each dark
// colour has 0x80 where its bright partner has 0xFF.
constexpr uint32_t Green = 0x0000FF00u, DarkGreen = 0x00008000u;
constexpr uint32_t Red = 0x000000FFu, DarkRed = 0x00000080u;
constexpr uint32_t Cyan = 0x00FFFF00u, DarkCyan = 0x00808000u;

// The glyphs as the display's design draws them, one column a character: 9 rows of 7 dots.
const char* const Design[9] = {
    // 0        1         2         3         4         5         6         7         8         9         :
    ".XXXX.. ...X... .XXXX.. .XXXX.. ....X.. XXXXXX. ...XXX. XXXXXX. .XXXX.. .XXXX.. .......",
    "X....X. .XXX... X....X. X....X. ...X... X...... ..X.... X....X. X....X. X....X. .......",
    "X....X. ...X... X....X. .....X. ..X.... X...... .X..... .....X. X....X. X....X. .......",
    "X....X. ...X... ....X.. .....X. .X..X.. X.XXX.. X...... ....X.. X....X. X....X. ..XX...",
    "X....X. ...X... ...X... ...XX.. X...X.. XX...X. X.XXX.. ....X.. .XXXX.. .XXXXX. ..XX...",
    "X....X. ...X... ..X.... .....X. XXXXXX. .....X. XX...X. ....X.. X....X. .....X. .......",
    "X....X. ...X... .X..... .....X. ....X.. .....X. X....X. ...X... X....X. ....X.. .......",
    "X....X. ...X... X....X. X....X. ....X.. X....X. X....X. ...X... X....X. ...X... ..XX...",
    ".XXXX.. XXXXXX. XXXXXX. .XXXX.. ....X.. .XXXX.. .XXXX.. ...X... .XXXX.. XXX.... ..XX...",
};
// The index of a character here is its column in Design, so both must keep the same order: "0" is
// column 0 and ":" is column 10.
const QString Characters = QStringLiteral("0123456789:");

QStringList designOf(QChar c)
{
    // A character that is not listed gives -1, which at() does not accept, so callers may pass
    // listed characters alone.
    const int column = static_cast<int>(Characters.indexOf(c));
    QStringList rows;
    for (const char* row : Design)
        rows << QString::fromLatin1(row).split(QLatin1Char(' ')).at(column);
    return rows;
}

QRgb rgb(uint32_t bgr)
{
    // Qt wants red first, so the bytes are taken from the low end upwards: 0x00FFFF00 becomes red
    // 0, green 255, blue 255.
    return qRgb(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                static_cast<int>((bgr >> 16) & 0xFF));
}

class LedCell : public ::testing::Test {
protected:
    void SetUp() override { cell.show(); }

    // What the screen shows at the centre of dot (x, y), both from 1.
    QRgb shown(int x, int y)
    {
        // The grab paints the widget anew, so the answer is the state at this call. Dots are three
        // pixels apart, so dot (7, 9) is read at pixel (19, 25).
        const QImage image = cell.grab().toImage();
        return image.pixel((x - 1) * 3 + 1, (y - 1) * 3 + 1);
    }
    // The lit dots as rows of "X" and ".", read from the drawn picture.
    QStringList picture(uint32_t lit)
    {
        // One grab serves all 63 dots. A dot in some third colour also reads as ".", so the dark
        // colour needs its own check where it matters.
        const QImage image = cell.grab().toImage();
        QStringList rows;
        for (int y = 1; y <= 9; ++y) {
            QString row;
            for (int x = 1; x <= 7; ++x)
                row += image.pixel((x - 1) * 3 + 1, (y - 1) * 3 + 1) == rgb(lit) ? QLatin1Char('X') : QLatin1Char('.');
            rows << row;
        }
        return rows;
    }

    ucLED cell;
};

TEST_F(LedCell, AFreshCellShowsSixtyThreeDarkDotsOfThreePixels)
{
    const ucDigitalPanel& panel = cell.panel();
    EXPECT_EQ(panel.NumDotX(), 7);
    EXPECT_EQ(panel.NumDotY(), 9);
    EXPECT_EQ(panel.size(), QSize(21, 27));
    // The scale counts 15 units a pixel: 21 * 15 = 315 across and 27 * 15 = 405 down.
    EXPECT_EQ(cell.ScaleWidth(), 315);
    EXPECT_EQ(cell.ScaleHeight(), 405);
    EXPECT_EQ(cell.Character(), QString());
    const QImage image = cell.grab().toImage();
    // Looks at every pixel and not just the dot centres, so a gap or a border between the dots
    // would fail here.
    for (int y = 0; y < 27; ++y)
        for (int x = 0; x < 21; ++x)
            ASSERT_EQ(image.pixel(x, y), rgb(DarkGreen)) << x << "," << y;
}

TEST_F(LedCell, EveryCharacterLightsExactlyTheDotsOfItsDesign)
{
    for (const QChar c : Characters) {
        cell.setCharacter(QString(c));
        EXPECT_EQ(picture(Green), designOf(c)) << c.toLatin1();
        EXPECT_EQ(ucLED::glyph(QString(c)), designOf(c)) << c.toLatin1();
    }
    EXPECT_TRUE(ucLED::glyph(QStringLiteral("A")).isEmpty());
}

TEST_F(LedCell, OnlyAChangedCharacterIsDrawnAgain)
{
    cell.setCharacter(QStringLiteral("8"));
    // A dot outside the "8" lit by hand survives writing "8" again, because nothing is drawn.
    cell.panel().ActivateDot(7, 9);
    cell.setCharacter(QStringLiteral("8"));
    EXPECT_EQ(shown(7, 9), rgb(Green));

    // The whole picture is compared, so this also proves that the dot lit by hand at (7, 9) is
    // cleared by a real redraw.
    cell.setCharacter(QStringLiteral("1"));
    EXPECT_EQ(picture(Green), designOf(QLatin1Char('1')));
}

TEST_F(LedCell, ATextWithoutGlyphIsKeptButTheDotsStay)
{
    cell.setCharacter(QStringLiteral("5"));
    cell.setCharacter(QStringLiteral("A"));
    EXPECT_EQ(cell.Character(), QStringLiteral("A"));
    EXPECT_EQ(picture(Green), designOf(QLatin1Char('5')));
    // Darkens the dots without touching the character. The "5" that follows is drawn because the
    // cell holds "A"; had "A" been dropped, "5" would count as unchanged and the cell would stay
    // dark.
    cell.panel().setActive(0);
    cell.setCharacter(QStringLiteral("5"));
    EXPECT_EQ(picture(Green), designOf(QLatin1Char('5')));
}

TEST_F(LedCell, AColourSchemeRedrawsTheCharacterAndTheMargin)
{
    // A cell larger than its panel shows its own background around it.
    cell.resize(30, 35);
    cell.setCharacter(QStringLiteral("3"));
    cell.setColor(1);
    EXPECT_EQ(cell.DotColor(), Red);
    EXPECT_EQ(cell.DotBackColor(), DarkRed);
    // Red is 0x000000FF: a swapped byte order would show blue.
    EXPECT_EQ(shown(2, 1), qRgb(255, 0, 0));
    EXPECT_EQ(picture(Red), designOf(QLatin1Char('3')));
    EXPECT_EQ(shown(1, 1), qRgb(128, 0, 0));
    // Pixel (27, 32) lies outside the 21 by 27 panel but inside the 30 by 35 cell, so it shows the
    // cell's own background.
    EXPECT_EQ(cell.grab().toImage().pixel(27, 32), qRgb(128, 0, 0));

    // There is no scheme 7: the colours and the drawn character have to stay those of scheme 1.
    cell.setColor(7);
    EXPECT_EQ(cell.DotColor(), Red);
    EXPECT_EQ(cell.DotBackColor(), DarkRed);
    EXPECT_EQ(picture(Red), designOf(QLatin1Char('3')));

    cell.setColor(2);
    EXPECT_EQ(shown(2, 1), rgb(Cyan));
    EXPECT_EQ(shown(1, 1), rgb(DarkCyan));
}

TEST_F(LedCell, AColourSchemeOnACellWithoutGlyphLeavesItDark)
{
    cell.setColor(1);
    for (int y = 1; y <= 9; ++y)
        for (int x = 1; x <= 7; ++x)
            ASSERT_EQ(shown(x, y), rgb(DarkRed)) << x << "," << y;
}

TEST_F(LedCell, DotsOutsideTheGridAreLeftAlone)
{
    ucDigitalPanel& panel = cell.panel();
    // Each pair breaks the range 1 to 7 across or 1 to 9 down, some by a single step, such as 8
    // across or 10 down.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{8, 1}, {0, 1}, {1, 0}, {-3, 10}, {1, 10}})
        panel.ActivateDot(x, y);
    for (int y = 1; y <= 9; ++y)
        for (int x = 1; x <= 7; ++x)
            ASSERT_EQ(shown(x, y), rgb(DarkGreen)) << x << "," << y;
    panel.ActivateDot(7, 9);
    EXPECT_EQ(shown(7, 9), rgb(Green));
    panel.ActivateDot(7, 9, false);
    EXPECT_EQ(shown(7, 9), rgb(DarkGreen));
}

TEST_F(LedCell, ActiveSwitchesEveryDotAndReadsBackOneOrZero)
{
    ucDigitalPanel& panel = cell.panel();
    panel.setActive(1);
    EXPECT_EQ(panel.Active(), 1);
    EXPECT_EQ(picture(Green), QStringList(9, QStringLiteral("XXXXXXX")));
    // Minus one counts as true in a plain C++ condition, yet here it switches the dots off and
    // reads back as 0.
    panel.setActive(-1);
    EXPECT_EQ(panel.Active(), 0);
    EXPECT_EQ(picture(Green), QStringList(9, QStringLiteral(".......")));
}

TEST_F(LedCell, ANewDotColourFillsEveryDotAndKeepsTheBorders)
{
    ucDigitalPanel& panel = cell.panel();
    panel.setHasDotBorder(1);
    EXPECT_EQ(panel.HasDotBorder(), 1);
    panel.setDotColor(Red);
    // The pair is the fill first and the border second; the border keeps the colour it had before
    // the fill changed.
    EXPECT_EQ(panel.dot(4, 5), std::make_pair(Red, DarkGreen));
    // Centre in the new fill, the dot's edge in the old border colour.
    EXPECT_EQ(shown(4, 5), rgb(Red));
    // Dot (4, 5) starts at pixel (3 * 3, 4 * 3) = (9, 12), so this is its top left corner.
    EXPECT_EQ(cell.grab().toImage().pixel(9, 12), rgb(DarkGreen));
}

TEST_F(LedCell, ABorderOnAShownPanelRebuildsTheGridDark)
{
    ucDigitalPanel& panel = cell.panel();
    cell.setCharacter(QStringLiteral("0"));
    panel.setHasDotBorder(1);
    EXPECT_TRUE(panel.isLaidOut());
    EXPECT_EQ(picture(Green), QStringList(9, QStringLiteral(".......")));
    // A value of 5 is not taken as "on": the property reads back 0.
    panel.setHasDotBorder(5);
    EXPECT_EQ(panel.HasDotBorder(), 0);
}

TEST(DigitalPanel, LaysOutOnlyWhenFirstShownAndNotOnResize)
{
    ucDigitalPanel panel;
    panel.resize(20, 10);
    panel.setDotSpaceX(2);
    panel.setDotSpaceY(1);
    EXPECT_FALSE(panel.isLaidOut());
    // There are no dots yet, so this call must pass without effect; the dot is found dark after
    // the layout.
    panel.ActivateDot(1, 1);
    panel.show();
    ASSERT_TRUE(panel.isLaidOut());
    // 300 / ((2 + 2) * 15) and 150 / ((2 + 1) * 15), truncated.
    EXPECT_EQ(panel.NumDotX(), 5);
    EXPECT_EQ(panel.NumDotY(), 3);
    EXPECT_EQ(panel.dot(1, 1).first, DarkGreen);
    panel.ActivateDot(5, 3);
    const QImage image = panel.grab().toImage();
    // With a step of 4 pixels across and 3 down, dot (5, 3) starts at (16, 6). It is 2 pixels
    // wide, so x = 18 is already the gap.
    EXPECT_EQ(image.pixel(4 * 4, 2 * 3), rgb(Green));
    EXPECT_EQ(image.pixel(4 * 4 + 2, 2 * 3), qRgb(0, 0, 0)); // the gap shows the panel's background
    // A rebuilt grid would come back dark, so the dot that is still lit shows that the resize left
    // the grid alone.
    panel.resize(40, 40);
    EXPECT_EQ(panel.dot(5, 3).first, Green);
}

} // namespace
