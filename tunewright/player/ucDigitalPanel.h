#pragma once

#include "core/cError.h"

#include <QWidget>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

// A panel of equal dots in a grid that follows from its size and the dot size; each dot on (DotColor) or
// off (DotBackColor). Colours are 0x00BBGGRR. The grid is laid out when the panel is first shown.
class ucDigitalPanel : public QWidget {
    Q_OBJECT
public:
    explicit ucDigitalPanel(QWidget* parent = nullptr);

    int32_t DotWidth() const noexcept { return m_dotWidth; }
    void setDotWidth(int32_t value);
    int32_t DotHeight() const noexcept { return m_dotHeight; }
    void setDotHeight(int32_t value);
    // Columns and rows: the size in twips divided, truncated, by the dot pitch in twips (15 a pixel).
    int32_t NumDotX() const;
    int32_t NumDotY() const;
    int32_t DotSpaceX() const noexcept { return m_spaceX; }
    void setDotSpaceX(int32_t value);
    int32_t DotSpaceY() const noexcept { return m_spaceY; }
    void setDotSpaceY(int32_t value);
    // Writing it on a laid-out panel gives every dot this fill; borders stay.
    uint32_t DotColor() const noexcept { return m_dotColor; }
    void setDotColor(uint32_t value);
    // 1 draws every dot with a border line; reads 1 or 0.
    int32_t HasDotBorder() const noexcept { return m_border ? 1 : 0; }
    void setHasDotBorder(int32_t value);
    uint32_t BackColor() const noexcept { return m_backColor; }
    void setBackColor(uint32_t value);
    // Dot (x, y), both from 1: fill and border in DotColor when active, else DotBackColor. Outside the
    // grid nothing happens.
    void ActivateDot(int32_t x, int32_t y, bool active = true);
    uint32_t DotBackColor() const noexcept { return m_dotBackColor; }
    void setDotBackColor(uint32_t value) { m_dotBackColor = value; }
    // 1 switches every dot on, any other value off; reads the last value set as 1 or 0.
    int32_t Active() const noexcept { return m_active ? 1 : 0; }
    void setActive(int32_t value);
    // Lays the grid out unless it is.
    void Redraw();

    bool isLaidOut() const noexcept { return m_laidOut; }
    // The fill and border colour of dot (x, y), both from 1.
    std::pair<uint32_t, uint32_t> dot(int32_t x, int32_t y) const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Where dot (x, y), both from 1, lies in m_dots; nothing outside the laid-out grid.
    std::optional<size_t> index(int32_t x, int32_t y) const;
    void relayout();
    void layOut();
    void paintAll(uint32_t color);

    int32_t m_dotWidth = 2;
    int32_t m_dotHeight = 2;
    int32_t m_spaceX = 0;
    int32_t m_spaceY = 0;
    uint32_t m_dotColor = 0x0000FF00u;
    uint32_t m_dotBackColor = 0x00008000u;
    uint32_t m_backColor = 0;
    bool m_border = false;
    bool m_active = false;
    bool m_laidOut = false;
    int32_t m_columns = 0;
    int32_t m_rows = 0;
    std::vector<std::pair<uint32_t, uint32_t>> m_dots; // fill, border; row by row
    cError m_error;
};
