#pragma once

#include <QFontMetrics>
#include <QFrame>
#include <QString>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class ucLED;

// The player page's display: four colour boxes, the time on five dot-matrix cells, bit and sampling rate,
// genre, year and track, and the title line with its format, which scrolls when it does not fit. Places
// and sizes follow rules in twips; text is measured in the page's font.
class ucPlayerDisplay : public QFrame {
    Q_OBJECT
public:
    explicit ucPlayerDisplay(QWidget* page);

    // Places the boxes, cells, labels and title line inside the display.
    void layOut();
    // Colour scheme 0..3 for the cells (another value keeps theirs); the labels, the title line and the
    // display take the cells' colours.
    void ApplyDisplayColor(int32_t color);
    uint32_t DotColor() const;
    uint32_t DotBackColor() const;
    // Characters 1 to 5 of the text on the five cells; a shorter text is ignored.
    void ShowTime(const QString& text);
    // The title line is wider than its box less a small margin.
    bool TextOverflows() const;
    // A title line that does not fit gets a seam, so the scrolling text shows where it starts again.
    void setTitleLine(const QString& text, const QString& format);
    void setTagLabels(const QString& genre, const QString& year, const QString& track);
    // Each label exactly as wide as its text.
    void setRates(const QString& bitRate, const QString& samplingRate);
    // Moves the title line's first character to its end, when it does not fit.
    void scrollTitle();

signals:
    // Colour box 0..3 was clicked.
    void colorBoxClicked(int box);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QFontMetrics pageMetrics() const;
    int textWidth(const QString& text) const;

    std::array<QFrame*, 4> picLedColor{};
    std::array<ucLED*, 5> m_leds{};
    QLabel* lblBitRate = nullptr;
    QLabel* lblSamplingRate = nullptr;
    QLineEdit* txtSongInfo = nullptr;
    QLabel* lblSongInfoFormat = nullptr;
    QLabel* lblGenreDesc = nullptr;
    QLabel* lblYearDesc = nullptr;
    QLabel* lblTrackDesc = nullptr;
    QLabel* lblGenre = nullptr;
    QLabel* lblYear = nullptr;
    QLabel* lblTrack = nullptr;
};
