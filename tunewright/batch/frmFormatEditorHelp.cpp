/*
 * Shows a small help window with a title and three text labels: introduction, example heading and
 * example. The constructor creates the labels, load() fills in the texts and enlarges the window
 * to fit them. stackLabels does the layout, both for load() and after every resize, because
 * wrapped text changes height with the width. The first show also places the window over its
 * owner.
 */
#include "batch/frmFormatEditorHelp.h"

#include "core/Twips.h"

#include <QLabel>
#include <QResizeEvent>
#include <QScreen>

namespace {
// Design tops of the three text labels, and the room kept below each one before the next.
constexpr int kTops[] = {600, 1680, 1980};
// In twips, like the tops; one entry per label, so these two arrays and lblText must stay the same
// length.
constexpr int kGapsAfter[] = {80, 0, 0};
constexpr int kMargin = 120;
} // namespace

frmFormatEditorHelp::frmFormatEditorHelp(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("frmFormatEditorHelp"));
    setWindowTitle(QStringLiteral("Format Editor Help"));
    resize(Twips::toPixels(6030), Twips::toPixels(3765));
    QPalette background = palette();
    background.setColor(QPalette::Window, background.color(QPalette::HighlightedText));
    setPalette(background);
    setAutoFillBackground(true);

    lblTitle = new QLabel(QStringLiteral("Format Editor"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(13.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setGeometry(Twips::toRect(kMargin, 120, 5760, 400));
    // The design height is only a minimum: a font that needs more room makes the label taller, so
    // the title is not cut off.
    lblTitle->resize(lblTitle->width(), qMax(lblTitle->height(), lblTitle->sizeHint().height()));

    for (size_t i = 0; i < lblText.size(); ++i) {
        auto* label = new QLabel(this);
        label->setObjectName(QStringLiteral("lblText_%1").arg(i));
        label->setTextFormat(Qt::PlainText);
        // Label 1 is the bold one-line heading between the two longer texts, so it alone does not
        // wrap.
        label->setWordWrap(i != 1);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QFont font = label->font();
        font.setPointSizeF(9.75);
        font.setBold(i == 1);
        label->setFont(font);
        label->setGeometry(Twips::toRect(kMargin, kTops[i], 5760, i == 1 ? 300 : 1000));
        lblText[i] = label;
    }
    lblText[1]->setText(QStringLiteral("Example"));
}

QStringList frmFormatEditorHelp::introLines()
{
    return {QStringLiteral("Use this module to define new or edit existing Tag-Formats."),
            QStringLiteral("These Tag-Formats are used to get Tag-Attributes from a MP3-File name."),
            QStringLiteral("This task is called parsing.")};
}

QStringList frmFormatEditorHelp::exampleLines()
{
    return {QStringLiteral("File Name: My Song - This Artist.mp3"), QStringLiteral("Format: #TI# - #AR#"),
            QStringLiteral("Parsing result: Title-Tag = 'My Song', Artist-Tag = 'This Artist'")};
}

void frmFormatEditorHelp::load()
{
    lblText[0]->setText(introLines().join(QLatin1Char('\n')));
    lblText[2]->setText(exampleLines().join(QLatin1Char('\n')));
    // The design size was measured for another font: the window grows until the whole text shows.
    const int bottom = stackLabels(width());
    // The window only grows and keeps its width, so the label heights just worked out for that
    // width remain valid.
    if (bottom + Twips::toPixels(kMargin) > height())
        resize(width(), bottom + Twips::toPixels(kMargin));
}

void frmFormatEditorHelp::setTitle(const QString& title)
{
    lblTitle->setText(title);
}

// Places the window before its first show, so it does not appear elsewhere and then jump. m_placed
// is set even if no visible owner was found; later shows leave the position alone, including one
// the user chose.
void frmFormatEditorHelp::setVisible(bool visible)
{
    if (visible && !m_placed && !isVisible()) {
        m_placed = true;
        centreOnOwner();
    }
    QWidget::setVisible(visible);
}

void frmFormatEditorHelp::centreOnOwner()
{
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (!owner || !owner->isVisible())
        return;
    // The frame is not known before the first show: the owner's stands in for it.
    QRect place(QPoint(0, 0), size() + (owner->frameGeometry().size() - owner->size()));
    place.moveCenter(owner->frameGeometry().center());
    // Its whole window stays on the owner's screen.
    if (QScreen* screen = owner->screen()) {
        const QRect room = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1. With a screen from 0 to 999 and a
        // window 300 wide at 800, the limit is 999 + 1 - 300 = 700, so it moves to 700. If it were
        // 1200 wide, the limit would be -200 and the outer qMax keeps the left edge at 0.
        place.moveLeft(qMax(room.left(), qMin(place.left(), room.right() + 1 - place.width())));
        place.moveTop(qMax(room.top(), qMin(place.top(), room.bottom() + 1 - place.height())));
    }
    // For a window, move() sets the corner of the frame, which is why the rectangle above includes
    // the frame size.
    move(place.topLeft());
}

// Lays the labels out from top to bottom and returns where the last one ends. Each keeps its
// design top unless the one above, plus its gap, reaches further down; then it is pushed below it.
int frmFormatEditorHelp::stackLabels(int windowWidth)
{
    const int left = Twips::toPixels(kMargin);
    const int width = qMax(0, windowWidth - Twips::toPixels(2 * kMargin));
    int bottom = 0;
    for (size_t i = 0; i < lblText.size(); ++i) {
        QLabel* label = lblText[i];
        // A wrapping label's height depends on the width it is given; the one-line heading has a
        // fixed natural height.
        const int height = label->wordWrap() ? label->heightForWidth(width) : label->sizeHint().height();
        const int top = qMax(Twips::toPixels(kTops[i]), bottom);
        // heightForWidth can return a negative number when a label has no such height; zero is
        // used then.
        label->setGeometry(left, top, width, qMax(0, height));
        bottom = top + label->height() + Twips::toPixels(kGapsAfter[i]);
    }
    return bottom;
}

void frmFormatEditorHelp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Takes the width from the event and changes only the labels, never the window, so it cannot
    // set off another resize.
    stackLabels(event->size().width());
}
