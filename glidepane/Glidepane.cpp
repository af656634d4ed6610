/*
 * Scrolls a borrowed widget behind a bordered viewport by moving its carrier, picContainer,
 * against the positions of two scroll bars. Most setters store a value and call Layout, which
 * gathers the state in twips, lets GlidepaneLayout compute the rectangles and ranges, and applies
 * them to the child widgets in pixels. A bar's change of value moves the surface first and then
 * emits the control's own signal. Layout places nothing until the first show. Content handed over
 * is recorded with its earlier parent, so that the destructor can give it back.
 */
#include "glidepane/Glidepane.h"

#include "DottedRectangle.h"
#include "glidepane/Common.h"
#include "glidepane/GlidepaneLayout.h"
#include "glidepane/Modal.h"
#include "glidepane/PropertyBag.h"
#include "glidepane/SliderRange.h"
#include "glidepane/Twips.h"
#include "glidepane/frmAbout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QScrollBar>
#include <QWheelEvent>
#include <cstdlib>

namespace GlidepaneLib {

namespace {

// Bar positions are twips, not pixels. This maximum stands until a layout finds content larger
// than the viewport and sets the real overhang.
constexpr int InitialMaximum = 32767;
// Twips on each side of a new control; ReadProperties replaces it, taking 0 for a border the bag
// lacks.
constexpr int NewInstanceBorder = 80;

QScrollBar* makeBar(Qt::Orientation orientation, const char* name, QWidget* parent)
{
    auto* bar = new QScrollBar(orientation, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(0, InitialMaximum);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(0);
    // Only the thickness is fixed here; the length comes from Layout.
    const int thickness = Twips::toPixels(GlidepaneLayout::SliderThickness);
    if (orientation == Qt::Vertical)
        bar->resize(thickness, bar->height());
    else
        bar->resize(bar->width(), thickness);
    return bar;
}

// The bar's own flags: a child of a hidden or disabled control still reports its own state.
bool ownVisible(const QWidget* w)
{
    return !w->isHidden();
}

bool ownEnabled(const QWidget* w)
{
    // Qt sets this attribute for a widget disabled by its own setEnabled(false), whereas
    // isEnabled() is also false under a disabled parent.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

bool isPictureBox(const QWidget* w)
{
    // The class is compared exactly, because a cast to QFrame would also accept a QLabel. A
    // subclass without Q_OBJECT reports its base's meta-object and still passes.
    const QMetaObject* kind = w->metaObject();
    return kind == &QWidget::staticMetaObject || kind == &QFrame::staticMetaObject;
}

} // namespace

Glidepane::Glidepane(QWidget* parent) : QWidget(parent)
{
    picFrame = new QFrame(this);
    picFrame->setObjectName(QStringLiteral("picFrame"));
    picFrame->setFrameStyle(QFrame::Box | QFrame::Plain);
    picFrame->setLineWidth(1);
    // Created before the viewport so the viewport stacks above it.
    shpBorder = new DottedRectangle(picFrame);
    shpBorder->setObjectName(QStringLiteral("shpBorder"));
    picBorder = new QWidget(picFrame);
    picBorder->setObjectName(QStringLiteral("picBorder"));
    // As a child of picBorder the surface is clipped to the viewport, so moving it is all that
    // scrolling takes.
    picContainer = new QWidget(picBorder);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->move(0, 0);

    scrVertical = makeBar(Qt::Vertical, "scrVertical", this);
    scrHorizontal = makeBar(Qt::Horizontal, "scrHorizontal", this);
    // This runs for changes made by code as well as by the user, including a position pulled back
    // by a lower maximum. Listeners find the surface already moved.
    connect(scrVertical, &QScrollBar::valueChanged, this, [this] {
        moveSurface();
        emit SliderVertChange();
    });
    connect(scrHorizontal, &QScrollBar::valueChanged, this, [this] {
        moveSurface();
        emit SliderHorChange();
    });
    // A new control is a newly placed instance until stored properties are read over it.
    InitProperties();
}

Glidepane::~Glidepane()
{
    if (m_form)
        m_form->removeEventFilter(this);
    // The content is borrowed: hand it back before Qt deletes our children, and the host's pages with them.
    const QObjectList children = picContainer->children();
    // The loop walks a copy of the list, since setParent takes each child out of the original.
    for (QObject* child : children) {
        auto* content = qobject_cast<QWidget*>(child);
        if (!content)
            continue;
        QWidget* previous = nullptr;
        for (const Borrowed& b : m_borrowed) {
            if (b.content == content)
                previous = b.previousParent;
        }
        // Content without a record is left with no parent, so Qt no longer deletes it along with
        // this control. Qt also hides a widget that changes parent, so it has to be shown again.
        content->setParent(previous);
    }
}

QList<QWidget*> Glidepane::Controls() const
{
    return {picFrame, picBorder, picContainer, shpBorder, scrVertical, scrHorizontal};
}

void Glidepane::setSliderAppereance(int value)
{
    // The bars are switched before Layout because layoutInput reads visibility from them, not from
    // m_sliderAppereance. A value that matches no known choice shows neither bar.
    scrHorizontal->setVisible(GlidepaneLayout::showsHorizontal(value));
    scrVertical->setVisible(GlidepaneLayout::showsVertical(value));
    m_sliderAppereance = value;
    Layout();
    emit PropertyChanged(QStringLiteral("SliderAppereance"));
}

void Glidepane::ShowAboutBox()
{
    frmAbout box(this);
    Modal::run(box);
}

void Glidepane::ScrollContent(QObject* content)
{
    auto* widget = qobject_cast<QWidget*>(content);
    // Only a picture box, a plain container widget (QWidget or QFrame itself, no label or button), can
    // be content, and never the control or one of its own parts.
    if (!widget || !isPictureBox(widget) || widget == picContainer || widget->isAncestorOf(picContainer) ||
        Controls().contains(widget))
        return;
    // Content stays at the surface's origin; the scroll offset belongs to picContainer alone.
    widget->move(0, 0);
    if (auto* frame = qobject_cast<QFrame*>(widget))
        frame->setFrameShape(QFrame::NoFrame);
    // The size is taken once, here. Content that grows later changes the scroll range only when it
    // is handed over again.
    m_contentWidth = Twips::fromPixels(widget->width());
    m_contentHeight = Twips::fromPixels(widget->height());
    picContainer->resize(widget->size());
    // The host hands the same widget over again at every resize; re-parenting would hide it each time.
    if (widget->parentWidget() != picContainer) {
        // The parent must be recorded before setParent replaces it.
        borrow(widget);
        widget->setParent(picContainer);
    }
    // Needed after re-parenting, which hides the widget.
    widget->show();
    Layout();
}

void Glidepane::setBorderLeft(int value)
{
    // Borders are twips and are stored as given, negatives included; the layout keeps the
    // viewport's size from going below zero. With a frame 1000 wide and 80 on both sides, 840 less
    // ViewportShrink remains.
    m_border.Left = value;
    Layout();
}

void Glidepane::setBorderRight(int value)
{
    m_border.Right = value;
    Layout();
}

void Glidepane::setBorderTop(int value)
{
    m_border.Top = value;
    Layout();
}

void Glidepane::setBorderBottom(int value)
{
    m_border.Bottom = value;
    Layout();
}

void Glidepane::setBorder(const GlidepaneBorderDimension& value)
{
    m_border = value;
    Layout();
}

bool Glidepane::BorderVisible() const
{
    // The frame's shape is the only record of this setting.
    return picFrame->frameShape() == QFrame::Box;
}

void Glidepane::setBorderVisible(bool value)
{
    // Without the line the frame's inner area starts at 0,0 instead of 1,1, so the children have
    // to be placed anew.
    picFrame->setFrameStyle(value ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
    Layout();
}

bool Glidepane::BorderInnerVisible() const
{
    // The border's own flag, so saving the properties of a hidden control still gives the chosen
    // setting.
    return ownVisible(shpBorder);
}

void Glidepane::setBorderInnerVisible(bool value)
{
    shpBorder->setVisible(value);
    Layout();
}

int Glidepane::SliderVertValue() const
{
    return scrVertical->value();
}

void Glidepane::setSliderVertValue(int value)
{
    // Checked against the maximum only: a disabled or hidden bar still scrolls.
    if (value >= 0 && value <= scrVertical->maximum())
        scrVertical->setValue(value);
}

int Glidepane::SliderHorValue() const
{
    return scrHorizontal->value();
}

void Glidepane::setSliderHorValue(int value)
{
    // A value out of range is ignored, not clamped: with a maximum of 600, 601 leaves the position
    // alone, where the bar itself would go to 600.
    if (value >= 0 && value <= scrHorizontal->maximum())
        scrHorizontal->setValue(value);
}

void Glidepane::SetParentObject(QObject* content, QObject* container)
{
    auto* widget = qobject_cast<QWidget*>(content);
    auto* target = qobject_cast<QWidget*>(container);
    // A widget cannot go into itself or into one of its own descendants.
    if (!widget || !target || widget == target || widget->isAncestorOf(target))
        return;
    // Only a move onto the surface is recorded for the destructor. The content size is left alone,
    // so the scroll ranges do not follow this widget.
    if (target == picContainer)
        borrow(widget);
    // Read before setParent hides the widget. The own flag also restores a widget whose old parent
    // was hidden.
    const bool wasShown = ownVisible(widget);
    widget->setParent(target);
    if (wasShown)
        widget->show();
}

void Glidepane::ResizeScrollContent() {}

void Glidepane::Resize()
{
    // Fitting resizes the control, which lays out again; that inner layout must not fit a second time.
    if (m_fitting)
        return;
    m_fitting = true;
    // Does not look at m_autoResize; Layout and eventFilter test it before they call.
    Common::FitToContainer(this);
    m_fitting = false;
}

void Glidepane::InitProperties()
{
    m_border = {NewInstanceBorder, NewInstanceBorder, NewInstanceBorder, NewInstanceBorder};
    setBorderVisible(true);
    setBorderInnerVisible(true);
    setSliderAppereance(socBoth);
    // Layout does not place the frame before the first show, so it gets its first size here.
    SizeFrame();
}

void Glidepane::ReadProperties(const PropertyBag& bag)
{
    setSliderAppereance(bag.ReadProperty(QStringLiteral("SliderAppereance"), int(socBoth)).toInt());
    // The borders and the inner line are set directly; the Layout inside setBorderVisible then
    // picks them up together.
    m_border.Left = bag.ReadProperty(QStringLiteral("BorderLeft"), 0).toInt();
    m_border.Right = bag.ReadProperty(QStringLiteral("BorderRight"), 0).toInt();
    m_border.Top = bag.ReadProperty(QStringLiteral("BorderTop"), 0).toInt();
    m_border.Bottom = bag.ReadProperty(QStringLiteral("BorderBottom"), 0).toInt();
    shpBorder->setVisible(bag.ReadProperty(QStringLiteral("BorderInnerVisible"), true).toBool());
    setBorderVisible(bag.ReadProperty(QStringLiteral("BorderVisible"), 1).toBool());
    setAutoResize(bag.ReadProperty(QStringLiteral("AutoResize"), false).toBool());
}

void Glidepane::WriteProperties(PropertyBag& bag) const
{
    // This default must match the one in ReadProperties: socBoth is left out of the bag and has to
    // read back as socBoth.
    bag.WriteProperty(QStringLiteral("SliderAppereance"), m_sliderAppereance, int(socBoth));
    bag.WriteProperty(QStringLiteral("BorderLeft"), m_border.Left);
    bag.WriteProperty(QStringLiteral("BorderRight"), m_border.Right);
    bag.WriteProperty(QStringLiteral("BorderTop"), m_border.Top);
    bag.WriteProperty(QStringLiteral("BorderBottom"), m_border.Bottom);
    bag.WriteProperty(QStringLiteral("BorderInnerVisible"), BorderInnerVisible());
    bag.WriteProperty(QStringLiteral("BorderVisible"), BorderVisible());
    bag.WriteProperty(QStringLiteral("AutoResize"), m_autoResize);
}

void Glidepane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void Glidepane::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done at each show, so a control moved to another window follows the new one from its next
    // show.
    bindHostForm();
    // Must be set before Layout, which otherwise returns early.
    m_shown = true;
    Layout();
}

void Glidepane::wheelEvent(QWheelEvent* event)
{
    // The wheel over the content scrolls the bar that is offered for that direction.
    const QPoint delta = event->angleDelta();
    // A tie goes to the vertical bar: 120,0 scrolls sideways, while 0,120 and 120,120 scroll up or
    // down.
    QScrollBar* bar = std::abs(delta.x()) > std::abs(delta.y()) ? scrHorizontal : scrVertical;
    if (ownVisible(bar) && ownEnabled(bar))
        QCoreApplication::sendEvent(bar, event);
    else
        event->ignore();
}

bool Glidepane::eventFilter(QObject* watched, QEvent* event)
{
    // A resize of the host window does not by itself reach this control, so it is caught here. The
    // event is passed on and the window still handles it.
    if (watched == m_form && event->type() == QEvent::Resize && m_autoResize)
        Resize();
    return QWidget::eventFilter(watched, event);
}

GlidepaneLayout::Input Glidepane::layoutInput() const
{
    // Own flags are used throughout, so a hidden or disabled host does not make the bars count as
    // absent or switched off.
    GlidepaneLayout::Input in;
    in.Width = Twips::fromPixels(width());
    in.Height = Twips::fromPixels(height());
    in.VerticalVisible = ownVisible(scrVertical);
    in.HorizontalVisible = ownVisible(scrHorizontal);
    in.Border = m_border;
    in.InnerVisible = ownVisible(shpBorder);
    in.ContentWidth = m_contentWidth;
    in.ContentHeight = m_contentHeight;
    in.VerticalEnabled = ownEnabled(scrVertical);
    in.HorizontalEnabled = ownEnabled(scrHorizontal);
    return in;
}

void Glidepane::Layout()
{
    if (m_autoResize)
        Resize();
    // Before the first show nothing is moved or sized; the show lays out once.
    if (!m_shown)
        return;

    // Taken after Resize, so that the sums use the fitted size.
    const GlidepaneLayout::Input in = layoutInput();
    const GlidepaneLayout::Result r = GlidepaneLayout::compute(in);
    // A hidden bar keeps its old rectangle but still gets its range below, since it can be
    // scrolled from code.
    if (in.VerticalVisible)
        scrVertical->setGeometry(Twips::toPixels(r.VerticalBar));
    if (in.HorizontalVisible)
        scrHorizontal->setGeometry(Twips::toPixels(r.HorizontalBar));
    picFrame->setGeometry(Twips::toPixels(r.Frame));

    // Qt places children from the frame's outer corner; the layout measures from inside its line.
    const QPoint inside = picFrame->contentsRect().topLeft();
    m_viewport = r.Viewport;
    picBorder->setGeometry(Twips::toPixels(r.Viewport).translated(inside));
    if (in.InnerVisible)
        shpBorder->setGeometry(Twips::toPixels(r.InnerBorder).translated(inside));

    // Ranges come last: they can move a bar and emit its signal, and listeners then find the new
    // geometry in place.
    applyRange(scrVertical, r.Vertical);
    applyRange(scrHorizontal, r.Horizontal);
}

void Glidepane::SizeFrame()
{
    picFrame->setGeometry(Twips::toPixels(GlidepaneLayout::frame(layoutInput())));
}

void Glidepane::applyRange(QScrollBar* bar, const SliderRange& range)
{
    // For content of 3000 twips in a viewport of 2400, the maximum is 600 and the steps are 60 and
    // 120; a position of 900 drops to 600.
    switch (range.Change) {
    case SliderRange::Action::Enable:
        bar->setEnabled(true);
        // A maximum below the position moves the bar, and through it the content.
        bar->setMaximum(range.Max);
        bar->setSingleStep(range.SmallChange);
        bar->setPageStep(range.LargeChange);
        break;
    case SliderRange::Action::ResetAndDisable:
        // Going to 0 brings the content back to its origin. Once the bar is disabled, later
        // layouts with fitting content answer Leave.
        bar->setValue(0);
        bar->setEnabled(false);
        break;
    case SliderRange::Action::Leave:
        break;
    }
}

void Glidepane::bindHostForm()
{
    QWidget* form = window();
    // A control that is its own window has no host to follow.
    if (form == this || form == m_form)
        return;
    // The old window is released first, so that its resizes no longer reach this control.
    if (m_form)
        m_form->removeEventFilter(this);
    m_form = form;
    m_form->installEventFilter(this);
}

void Glidepane::moveSurface()
{
    // Computed from the full position each time, so rounding to pixels does not add up over many
    // small steps.
    picContainer->move(Twips::toPixels(-static_cast<long long>(scrHorizontal->value())),
                       Twips::toPixels(-static_cast<long long>(scrVertical->value())));
}

void Glidepane::borrow(QWidget* content)
{
    // Drops records whose content is null and any earlier one for this widget, leaving a single
    // entry that names its latest parent.
    std::erase_if(m_borrowed, [content](const Borrowed& b) { return !b.content || b.content == content; });
    m_borrowed.push_back({content, content->parentWidget()});
}

} // namespace GlidepaneLib
