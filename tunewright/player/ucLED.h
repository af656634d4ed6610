#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class ucDigitalPanel;

// One character cell of 7 x 9 dots: the digits and the colon, in four colour schemes (0 green, 1 red,
// 2 cyan, 3 orange). Writing the character shown again draws nothing.
class ucLED : public QWidget {
    Q_OBJECT
public:
    explicit ucLED(QWidget* parent = nullptr);

    // Dot size in pixels; the panel is Size * 105 by Size * 135 twips.
    int32_t Size() const noexcept { return m_size; }
    void setSize(int32_t value);
    // A digit or ":" is drawn; any other text is kept but draws nothing.
    QString Character() const { return m_character; }
    void setCharacter(const QString& value);
    int32_t HasBorder() const;
    void setHasBorder(int32_t value);
    // The panel's size in twips.
    int32_t ScaleWidth() const;
    int32_t ScaleHeight() const;
    // A scheme 0..3; any other value keeps the colours and draws the character again.
    void setColor(int32_t value);
    uint32_t DotColor() const;
    uint32_t DotBackColor() const;
    int32_t HasDotBorder() const { return HasBorder(); }
    void setHasDotBorder(int32_t value) { setHasBorder(value); }

    ucDigitalPanel& panel() const { return *m_panel; }
    // The glyph of a character as 9 rows of 7 columns, "X" lit; empty for a character without one.
    static QStringList glyph(const QString& character);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void drawCharacter();

    ucDigitalPanel* m_panel = nullptr;
    int32_t m_size = 0;
    QString m_character;
    // The character was written before the panel was laid out and is still to be drawn.
    bool m_owed = false;
};
