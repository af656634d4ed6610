/*
 * Keeps a fill and a border colour for each dot of a grid and paints the dots as small rectangles.
 * The first show or Redraw lays the grid out with every dot off; until then ActivateDot does
 * nothing and the setters store values for later. A change of dot size, spacing or border on a
 * laid-out panel builds the grid anew, so dots that were on must be set again.
 */
#include "player/ucDigitalPanel.h"

#include "core/AppError.h"
#include "core/ErrorBranches.h"
#include "core/Twips.h"
#include "player/WinColor.h"

#include <QPainter>
#include <QShowEvent>

namespace {
// Counts the whole pitches that fit: 20 pixels at a pitch of 3 are 300 / 45 twips, so 6, and the
// rest stays background. A dot size and spacing that add up to 0 raise an error.
int32_t perPitch(int pixels, int32_t pitch)
{
    if (pitch == 0)
        raiseError(11, QStringLiteral("ucDigitalPanel"), QStringLiteral("Division by zero"));
    return Twips::fromPixels(pixels) / (pitch * Twips::PerPixel);
}
} // namespace

ucDigitalPanel::ucDigitalPanel(QWidget* parent) : QWidget(parent)
{
    // Qt then does not clear the widget before painting, so paintEvent has to fill the whole area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int32_t ucDigitalPanel::NumDotX() const
{
    return perPitch(width(), m_dotWidth + m_spaceX);
}

int32_t ucDigitalPanel::NumDotY() const
{
    return perPitch(height(), m_dotHeight + m_spaceY);
}

void ucDigitalPanel::setDotWidth(int32_t value)
{
    m_dotWidth = value;
    relayout();
}

void ucDigitalPanel::setDotHeight(int32_t value)
{
    m_dotHeight = value;
    relayout();
}

void ucDigitalPanel::setDotSpaceX(int32_t value)
{
    m_spaceX = value;
    relayout();
}

void ucDigitalPanel::setDotSpaceY(int32_t value)
{
    m_spaceY = value;
    relayout();
}

void ucDigitalPanel::setHasDotBorder(int32_t value)
{
    m_border = value == 1;
    relayout();
}

void ucDigitalPanel::setDotColor(uint32_t value)
{
    m_dotColor = value;
    if (!m_laidOut)
        return;
    for (auto& d : m_dots)
        d.first = value;
    update();
}

void ucDigitalPanel::setBackColor(uint32_t value)
{
    m_backColor = value;
    update();
}

void ucDigitalPanel::ActivateDot(int32_t x, int32_t y, bool active)
{
    const auto at = index(x, y);
    if (!at)
        return;
    const uint32_t color = active ? m_dotColor : m_dotBackColor;
    m_dots[*at] = {color, color};
    update();
}

void ucDigitalPanel::setActive(int32_t value)
{
    m_active = value == 1;
    if (m_laidOut)
        paintAll(m_active ? m_dotColor : m_dotBackColor);
}

void ucDigitalPanel::Redraw()
{
    layOut();
}

std::pair<uint32_t, uint32_t> ucDigitalPanel::dot(int32_t x, int32_t y) const
{
    const auto at = index(x, y);
    return at ? m_dots[*at] : std::pair<uint32_t, uint32_t>{0, 0};
}

std::optional<size_t> ucDigitalPanel::index(int32_t x, int32_t y) const
{
    if (!m_laidOut || x < 1 || y < 1 || x > m_columns || y > m_rows)
        return std::nullopt;
    // Row by row: with 7 columns, dot (2, 3) lies at 2 * 7 + 1 = 15.
    return static_cast<size_t>((y - 1) * m_columns + (x - 1));
}

void ucDigitalPanel::relayout()
{
    if (!m_laidOut)
        return;
    // layOut returns at once while the flag is set. When it fails on a zero pitch, the flag stays
    // clear and the old dots are out of reach.
    m_laidOut = false;
    layOut();
}

void ucDigitalPanel::layOut()
{
    if (m_laidOut)
        return;
    reportBranch(QStringLiteral("ucDigitalPanel::UserControl_Show"), m_error, [this] {
        const int32_t columns = NumDotX();
        const int32_t rows = NumDotY();
        // A negative pitch gives negative counts, which become an empty grid.
        m_columns = std::max(columns, 0);
        m_rows = std::max(rows, 0);
        m_dots.assign(static_cast<size_t>(m_columns) * static_cast<size_t>(m_rows), {m_dotBackColor, m_dotBackColor});
        m_laidOut = true;
        update();
    });
}

void ucDigitalPanel::paintAll(uint32_t color)
{
    for (auto& d : m_dots)
        d = {color, color};
    update();
}

void ucDigitalPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        layOut();
}

void ucDigitalPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), WinColor::toQColor(m_backColor));
    if (!m_laidOut)
        return;
    const int pitchX = m_dotWidth + m_spaceX;
    const int pitchY = m_dotHeight + m_spaceY;
    for (int32_t y = 0; y < m_rows; ++y) {
        for (int32_t x = 0; x < m_columns; ++x) {
            const auto& [fill, border] = m_dots[static_cast<size_t>(y * m_columns + x)];
            const QRect cell(x * pitchX, y * pitchY, m_dotWidth, m_dotHeight);
            painter.fillRect(cell, WinColor::toQColor(fill));
            if (m_border) {
                painter.setPen(WinColor::toQColor(border));
                // A one-pixel pen draws a rectangle one pixel wider and higher than given, so this
                // keeps the border inside the dot.
                painter.drawRect(cell.adjusted(0, 0, -1, -1));
            }
        }
    }
}
