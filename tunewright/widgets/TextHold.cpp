/*
 * Works out how wide a line edit must be for a given text and raises the box's minimum and current
 * width to that. The helper is a child of its box, so it lives exactly as long as the box needs
 * it, and an event filter repeats the measuring when the font or style changes.
 */
#include "widgets/TextHold.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace {
// The edit box's own margin either side of its text, and room for the cursor after the last character.
constexpr int kSideMargin = 2;
constexpr int kCursor = 1;
} // namespace

TextHold::TextHold(QLineEdit* box, const QString& longest) : QObject(box), m_box(box), m_longest(longest)
{
    box->installEventFilter(this);
    apply();
}

void TextHold::keep(QLineEdit* box, const QString& longest)
{
    if (box)
        new TextHold(box, longest);
}

int TextHold::widthFor(const QLineEdit* box, const QString& text)
{
    const QMargins margins = box->textMargins();
    const QMargins contents = box->contentsMargins();
    // A text 100 pixels wide in a box without margins needs 100 + 2 * 2 + 1 = 105, before the
    // style adds its frame.
    const int inner = box->fontMetrics().horizontalAdvance(text) + 2 * kSideMargin + kCursor + margins.left() +
                      margins.right() + contents.left() + contents.right();
    QStyleOptionFrame option;
    option.initFrom(box);
    option.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return box->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(inner, box->height()), box).width();
}

bool TextHold::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        apply();
    return QObject::eventFilter(watched, event);
}

void TextHold::apply()
{
    // Widths only go up: after a change to a smaller font the box keeps the size it had.
    const int needed = widthFor(m_box, m_longest);
    if (m_box->minimumWidth() < needed)
        m_box->setMinimumWidth(needed);
    if (m_box->width() < needed)
        m_box->resize(needed, m_box->height());
}
