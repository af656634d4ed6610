/*
 * Draws a caption bar from three child widgets: a raised face, a caption whose text can be
 * selected, and a close button whose click is passed on as CloseClick. Measures are kept in twips
 * and turned into pixels when widgets are placed. The constructor fixes heights and tops;
 * layoutParts sets the widths and the button's left edge, once at the end of construction and
 * again on every resize. The caption text lives only in the label, from where it is also saved.
 */
#include "browse/ucPanel.h"

#include "core/PropertyBag.h"
#include "core/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace {
// Places in twips, as the bar was designed.
constexpr int BarHeight = 330;
constexpr int CaptionLeft = 90;
constexpr int CaptionTop = 75;
constexpr int ButtonTop = 45;
// Free space right of the close button; the caption ends where the button begins.
constexpr int RightGap = 50;
constexpr int ButtonSize = 240;
} // namespace

ucPanel::ucPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ucPanel"));
    // The fixed vertical policy holds the widget to the height given by sizeHint in a layout.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    // Created first so that it lies beneath the caption and the button, which are later siblings.
    m_barFace = new QFrame(this);
    m_barFace->setObjectName(QStringLiteral("cmdBar"));
    m_barFace->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_barFace->setAutoFillBackground(true);
    m_barFace->setBackgroundRole(QPalette::Button);
    m_barFace->setGeometry(0, 0, width(), Twips::toPixels(BarHeight));

    // Plain text: a file name that looks like markup must show as it is.
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("txtCaption"));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_caption->setAutoFillBackground(true);
    m_caption->setBackgroundRole(QPalette::Button);
    m_caption->setWordWrap(false);
    m_caption->move(Twips::toPixels(CaptionLeft), Twips::toPixels(CaptionTop));
    // One text line high; the width is only provisional until layoutParts runs.
    m_caption->resize(m_caption->width(), m_caption->fontMetrics().height());

    m_closeButton = new QToolButton(this);
    m_closeButton->setObjectName(QStringLiteral("tbrClose"));
    m_closeButton->setAutoRaise(true);
    // A caption bar's button, as a toolbar's: clicked, never a stop of the keyboard.
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_closeButton->setFixedSize(Twips::toPixels(ButtonSize), Twips::toPixels(ButtonSize));
    m_closeButton->move(0, Twips::toPixels(ButtonTop));
    connect(m_closeButton, &QToolButton::clicked, this, &ucPanel::CloseClick);

    // Must come last, since it uses all three children.
    layoutParts();
}

void ucPanel::setCaption(const QString& caption)
{
    m_caption->setText(caption);
}

QString ucPanel::Caption() const
{
    return m_caption->text();
}

void ucPanel::setCloseEnabled(bool enabled)
{
    m_closeButton->setEnabled(enabled);
}

int32_t ucPanel::PanelTop() const
{
    return Twips::fromPixels(m_barFace->y());
}

int32_t ucPanel::PanelHeight() const
{
    return Twips::fromPixels(m_barFace->height());
}

QSize ucPanel::sizeHint() const
{
    // The narrowest useful bar: button and margins, with no room reserved for the caption text.
    return {m_closeButton->width() + Twips::toPixels(CaptionLeft + RightGap), Twips::toPixels(BarHeight)};
}

void ucPanel::ReadProperties(const PropertyBag& bag)
{
    // A bag without this entry gives an empty caption. WriteProperties uses the same key and
    // default, and the two must stay in step.
    setCaption(bag.ReadProperty(QStringLiteral("p"), QString()).toString());
}

void ucPanel::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("p"), Caption(), QString());
}

void ucPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void ucPanel::panelClicked()
{
    emit PanelClick();
}

void ucPanel::layoutParts()
{
    const int width = Twips::fromPixels(this->width());
    // Read back from the button rather than taken from ButtonSize, so the rounding to whole pixels
    // is included.
    const int buttonWidth = Twips::fromPixels(m_closeButton->width());
    m_barFace->resize(this->width(), m_barFace->height());
    // Too narrow for any caption: it keeps its last width, the button still follows the right edge.
    const int captionWidth = width - CaptionLeft - buttonWidth - RightGap;
    // At 3000 twips with a 240 button the caption gets 3000 - 90 - 240 - 50 = 2620 and ends at
    // 2710, just where the button starts. At 300 the result is -80 and the resize is skipped.
    if (captionWidth >= 0)
        m_caption->resize(Twips::toPixels(captionWidth), m_caption->height());
    m_closeButton->move(Twips::toPixels(width - buttonWidth - RightGap), m_closeButton->y());
}
