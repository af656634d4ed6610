/*
 * Builds the child widgets of the player's display, places them by twip arithmetic and fills them
 * with what the page passes in. The constructor only creates them, so layOut has to run before
 * positions mean anything, and again when the display's size or the page's font changes. Colours
 * start at the cells: ApplyDisplayColor sets them there, reads them back and paints the labels to
 * match. The title line's text is itself the scroll state, which setTitleLine starts and each
 * scrollTitle call rotates by one character. Clicks on the colour boxes leave as a signal; nothing
 * is recoloured here in response.
 */
#include "player/ucPlayerDisplay.h"

#include "core/Twips.h"
#include "player/TwipEdges.h"
#include "player/WinColor.h"
#include "player/ucLED.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <algorithm>
#include <initializer_list>

using TwipEdges::bottom;
using TwipEdges::left;
using TwipEdges::right;
using TwipEdges::top;
using Twips::toPixels;

namespace {

void moveTw(QWidget* w, int leftTw, int topTw)
{
    w->move(toPixels(leftTw), toPixels(topTw));
}

// Joins the end of a scrolling title to its start: "Song" becomes "Song  +++  ", which after two
// steps reads "ng  +++  So".
const QString Seam = QStringLiteral("  +++  ");

} // namespace

ucPlayerDisplay::ucPlayerDisplay(QWidget* page) : QFrame(page)
{
    setObjectName(QStringLiteral("picDisplay"));
    // The boxes show the colours they choose: green, cyan, red, orange.
    const uint32_t boxColours[] = {0x0000FF00u, 0x00FFFF00u, 0x000000FFu, 0x000080FFu};
    // The colour values hold blue, green and red from high to low byte, so 0x000000FF is red and
    // 0x00FFFF00 is cyan. A box's index is also the number that colorBoxClicked reports, so the
    // order here matters to listeners.
    for (size_t i = 0; i < picLedColor.size(); ++i) {
        auto* box = new QFrame(this);
        box->setObjectName(QStringLiteral("picLedColor%1").arg(i));
        box->setToolTip(QStringLiteral("Display color"));
        box->setCursor(Qt::PointingHandCursor);
        box->installEventFilter(this);
        WinColor::paint(box, boxColours[i], 0);
        picLedColor[i] = box;
    }
    for (size_t i = 0; i < m_leds.size(); ++i) {
        m_leds[i] = new ucLED(this);
        m_leds[i]->setObjectName(QStringLiteral("ucLED%1").arg(i + 1));
    }
    lblBitRate = WinColor::plainLabel(this, QStringLiteral("lblBitRate"));
    lblSamplingRate = WinColor::plainLabel(this, QStringLiteral("lblSamplingRate"));
    txtSongInfo = new QLineEdit(this);
    txtSongInfo->setObjectName(QStringLiteral("txtSongInfo"));
    txtSongInfo->setReadOnly(true);
    txtSongInfo->setFrame(false);
    // The page alone decides about drops.
    txtSongInfo->setAcceptDrops(false);
    txtSongInfo->setFocusPolicy(Qt::NoFocus);
    lblSongInfoFormat = WinColor::plainLabel(this, QStringLiteral("lblSongInfoFormat"));
    lblGenreDesc = WinColor::plainLabel(this, QStringLiteral("lblGenreDesc"), QStringLiteral("Genre"));
    lblYearDesc = WinColor::plainLabel(this, QStringLiteral("lblYearDesc"), QStringLiteral("Year"));
    lblTrackDesc = WinColor::plainLabel(this, QStringLiteral("lblTrackDesc"), QStringLiteral("Track"));
    lblGenre = WinColor::plainLabel(this, QStringLiteral("lblGenre"), QStringLiteral("-"));
    lblYear = WinColor::plainLabel(this, QStringLiteral("lblYear"), QStringLiteral("-"));
    lblTrack = WinColor::plainLabel(this, QStringLiteral("lblTrack"), QStringLiteral("-"));
    // Nothing plays yet: the cells show a zero time, drawn as soon as they are laid out.
    ShowTime(QStringLiteral("00:00"));
}

QFontMetrics ucPlayerDisplay::pageMetrics() const
{
    // The page's font, not the box's.
    return parentWidget() ? parentWidget()->fontMetrics() : fontMetrics();
}

int ucPlayerDisplay::textWidth(const QString& text) const
{
    return pageMetrics().horizontalAdvance(text);
}

void ucPlayerDisplay::layOut()
{
    // The boxes stack downwards without gaps, with tops at 50, 110, 170 and 230 twips.
    for (size_t i = 0; i < picLedColor.size(); ++i)
        picLedColor[i]->setGeometry(Twips::toRect(0, 50 + 60 * static_cast<int>(i), 60, 60));
    int cellLeft = right(picLedColor[0]) + 30;
    const int cellTop = top(picLedColor[0]);
    for (ucLED* cell : m_leds) {
        moveTw(cell, cellLeft, cellTop);
        cellLeft += cell->ScaleWidth();
    }
    const int lineHeight = pageMetrics().boundingRect(QStringLiteral("H")).height();
    // Heights come first because the rows below are placed from bottom(lblBitRate) and
    // bottom(lblYear). Widths stay as they are, which keeps the fit that setRates gave the rate
    // labels.
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblBitRate, lblSamplingRate, txtSongInfo, lblSongInfoFormat, lblGenreDesc,
                                         lblYearDesc, lblTrackDesc, lblGenre, lblYear, lblTrack})
        w->resize(w->width(), lineHeight);
    const ucLED* last = m_leds.back();
    moveTw(lblBitRate, left(last) + Twips::fromPixels(last->width()) + 50, top(last));
    moveTw(lblSamplingRate, left(lblBitRate), bottom(lblBitRate));

    const int innerWidth = Twips::fromPixels(contentsRect().width());
    const int innerBottom = Twips::fromPixels(contentsRect().height());
    // The title line sits 50 twips above the lower edge and takes half the inner width less both
    // margins: 6000 twips inside give (6000 - 100) / 2 = 2950. It must be placed before the format
    // label and the captions, which take their left edge from it.
    txtSongInfo->setGeometry(toPixels(50), toPixels(innerBottom - 50) - lineHeight, toPixels((innerWidth - 100) / 2),
                             lineHeight);
    moveTw(lblSongInfoFormat, right(txtSongInfo) + 150, top(txtSongInfo));
    lblSongInfoFormat->resize(width() - lblSongInfoFormat->x(), lineHeight);

    const int captionLeft = left(lblSongInfoFormat);
    moveTw(lblGenreDesc, captionLeft, top(lblBitRate));
    moveTw(lblYearDesc, captionLeft, top(lblSamplingRate));
    int widest = 0;
    for (QLabel* caption : {lblGenreDesc, lblYearDesc, lblTrackDesc}) {
        caption->resize(textWidth(caption->text()), lineHeight);
        widest = std::max(widest, Twips::fromPixels(caption->width()));
    }
    // One left edge for all three values, 100 twips past the widest caption, so they line up
    // whichever caption is longest.
    const int valueLeft = captionLeft + widest + 100;
    moveTw(lblGenre, valueLeft, top(lblGenreDesc));
    moveTw(lblYear, valueLeft, top(lblYearDesc));
    moveTw(lblTrackDesc, captionLeft, bottom(lblYear));
    moveTw(lblTrack, valueLeft, top(lblTrackDesc));
    // The values run to the display's right edge; the lower limit of 0 keeps a narrow display from
    // producing a negative width.
    for (QLabel* value : {lblGenre, lblYear, lblTrack})
        value->resize(std::max(0, width() - value->x()), lineHeight);
}

void ucPlayerDisplay::ApplyDisplayColor(int32_t color)
{
    // The cells must change before the colours are read back, otherwise the labels would be
    // painted in the previous scheme.
    for (ucLED* cell : m_leds)
        cell->setColor(color);
    const uint32_t back = DotBackColor();
    const uint32_t text = DotColor();
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblBitRate, lblSamplingRate, lblSongInfoFormat, lblGenreDesc, lblGenre,
                                         lblYearDesc, lblYear, lblTrackDesc, lblTrack, this, txtSongInfo})
        WinColor::paint(w, back, text);
}

// The first cell answers for all five, which holds as long as every cell is given the same scheme.
uint32_t ucPlayerDisplay::DotColor() const
{
    return m_leds[0]->DotColor();
}

uint32_t ucPlayerDisplay::DotBackColor() const
{
    return m_leds[0]->DotBackColor();
}

void ucPlayerDisplay::ShowTime(const QString& text)
{
    if (text.size() < 5)
        return;
    // A longer text is cut, not scrolled: "1:02:33" shows as "1:02:".
    for (size_t i = 0; i < m_leds.size(); ++i)
        m_leds[i]->setCharacter(text.mid(static_cast<qsizetype>(i), 1));
}

// At 15 twips to the pixel, a text 2 pixels narrower than the box fits (30 - 25 = 5), while one 1
// pixel narrower overflows (15 - 25 = -10).
bool ucPlayerDisplay::TextOverflows() const
{
    // In twips, so a gap of one pixel or less counts as too narrow.
    return Twips::fromPixels(txtSongInfo->width() - textWidth(txtSongInfo->text())) - 25 < 0;
}

// The seam is decided for the box width at the time of the call; a later layOut does not revisit
// it.
void ucPlayerDisplay::setTitleLine(const QString& text, const QString& format)
{
    // The bare text has to be in the box first, because TextOverflows measures what the box holds.
    txtSongInfo->setText(text);
    if (TextOverflows())
        txtSongInfo->setText(text + Seam);
    // Setting the text leaves the cursor at its end, which would show the tail of a long title;
    // position 0 brings the start into view.
    txtSongInfo->setCursorPosition(0);
    lblSongInfoFormat->setText(format);
}

void ucPlayerDisplay::setTagLabels(const QString& genre, const QString& year, const QString& track)
{
    lblGenre->setText(genre);
    lblYear->setText(year);
    lblTrack->setText(track);
}

void ucPlayerDisplay::setRates(const QString& bitRate, const QString& samplingRate)
{
    lblBitRate->setText(bitRate);
    lblSamplingRate->setText(samplingRate);
    // Only the width follows the text; the height is the one layOut set.
    for (QLabel* label : {lblBitRate, lblSamplingRate})
        label->resize(textWidth(label->text()), label->height());
}

// Turns "ABC" into "BCA"; after as many calls as the line has characters, seam included, it reads
// as at the start.
void ucPlayerDisplay::scrollTitle()
{
    if (!TextOverflows())
        return;
    // One code point to the end, so a character outside the first plane stays whole.
    const QString line = txtSongInfo->text();
    // The length test comes first so that at(1) is never read on an empty or one-unit line.
    const int n = line.size() > 1 && line.at(0).isHighSurrogate() && line.at(1).isLowSurrogate() ? 2 : 1;
    txtSongInfo->setText(line.mid(n) + line.left(n));
    txtSongInfo->setCursorPosition(0);
}

bool ucPlayerDisplay::eventFilter(QObject* watched, QEvent* event)
{
    // The type is tested before the cast, since only a mouse event has a button. A left release on
    // a box is consumed by returning true; everything else goes on to the base class.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        for (size_t box = 0; box < picLedColor.size(); ++box) {
            if (watched == picLedColor[box]) {
                emit colorBoxClicked(static_cast<int>(box));
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}
