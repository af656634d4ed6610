#include "shell/LabelFit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QWidget>
#include <algorithm>

namespace LabelFit {

namespace {
// Room after a label before what follows it on its line, about one blank.
constexpr int kBlank = 4;
constexpr int kMaxChain = 64;
const char* const kSlackProperty = "LabelFitSlack";

// A frame whose children sit where they were placed by hand.
bool isBox(const QWidget* widget)
{
    if (widget->layout())
        return false;
    const QMetaObject* kind = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) || kind == &QWidget::staticMetaObject ||
           kind == &QFrame::staticMetaObject;
}

QList<QWidget*> shownChildren(const QWidget* parent)
{
    QList<QWidget*> children;
    for (QObject* object : parent->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->isHidden())
            children.append(child);
    }
    return children;
}

// The room beside and below the children that the box had when first fitted.
QSize slack(QWidget* box)
{
    const QVariant kept = box->property(kSlackProperty);
    if (kept.isValid())
        return kept.toSize();
    const QSize extent = childrenExtent(box);
    const QSize room(qMax(0, box->width() - extent.width()), qMax(0, box->height() - extent.height()));
    box->setProperty(kSlackProperty, room);
    return room;
}

QSize fitBox(QWidget* box);

QSize wanted(QWidget* widget)
{
    const QSize size = widget->size();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return size;
        if (label->wordWrap())
            return {size.width(), qMax(size.height(), label->heightForWidth(size.width()))};
        return size.expandedTo(label->sizeHint());
    }
    if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget))
        return size.expandedTo(widget->sizeHint());
    if (isBox(widget))
        return size.expandedTo(fitBox(widget));
    return size;
}

bool isFitted(const QWidget* widget)
{
    return qobject_cast<const QLabel*>(widget) || qobject_cast<const QCheckBox*>(widget) ||
           qobject_cast<const QRadioButton*>(widget) || isBox(widget);
}

void pushFrom(QWidget* widget, int chain)
{
    if (!widget->parentWidget() || chain > kMaxChain)
        return;
    const QRect place = widget->geometry();
    for (QWidget* sibling : shownChildren(widget->parentWidget())) {
        const QRect other = sibling->geometry();
        if (sibling == widget || !other.intersects(place))
            continue;
        // Only what starts in the right half moves right, only what starts in the lower half moves
        // down: a control under or around this one stays.
        if (other.left() > place.center().x())
            sibling->move(place.right() + 1 + kBlank, other.top());
        else if (other.top() > place.center().y())
            sibling->move(other.left(), place.bottom() + 1);
        else
            continue;
        pushFrom(sibling, chain + 1);
    }
}

// A frame's caption and line take more room here than at design: what the frame holds moves down and in,
// all together, until it clears them. Once clear, nothing moves again.
void clearFrameEdges(QWidget* box, const QList<QWidget*>& children)
{
    const auto* frame = qobject_cast<const QGroupBox*>(box);
    if (!frame || children.isEmpty())
        return;
    const QRect inner = frame->contentsRect();
    int top = inner.bottom();
    int left = inner.right();
    for (const QWidget* child : children) {
        top = qMin(top, child->y());
        left = qMin(left, child->x());
    }
    const QPoint by(qMax(0, inner.left() - left), qMax(0, inner.top() - top));
    if (by.isNull())
        return;
    for (QWidget* child : children)
        child->move(child->pos() + by);
}

QSize fitBox(QWidget* box)
{
    QSize room = slack(box);
    QList<QWidget*> children = shownChildren(box);
    clearFrameEdges(box, children);
    // The frame's line below and right of what it holds stays clear too.
    if (qobject_cast<const QGroupBox*>(box)) {
        const QMargins edges = box->contentsMargins();
        room = room.expandedTo(QSize(edges.right(), edges.bottom()));
    }
    // In reading order, so that a push reaches controls before they are fitted themselves.
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
    });
    for (QWidget* child : children) {
        if (!isFitted(child))
            continue;
        if (auto* label = qobject_cast<QLabel*>(child))
            fitLabel(label);
        else if (const QSize size = wanted(child); size != child->size())
            child->resize(size);
        pushFrom(child, 0);
    }
    return childrenExtent(box) + room;
}
} // namespace

void fitLabel(QLabel* label)
{
    const QSize size = wanted(label);
    if (size == label->size())
        return;
    // A centred or right-aligned text keeps its place on the line.
    const int grown = size.width() - label->width();
    int left = label->x();
    if (label->alignment() & Qt::AlignHCenter)
        left = qMax(0, left - grown / 2);
    else if (label->alignment() & Qt::AlignRight)
        left = qMax(0, left - grown);
    label->setGeometry(left, label->y(), size.width(), size.height());
}

QSize fit(QWidget* root)
{
    return fitBox(root);
}

void pushClear(QWidget* widget)
{
    pushFrom(widget, 0);
}

QSize childrenExtent(const QWidget* root, const QWidget* except)
{
    QSize extent(0, 0);
    for (const QWidget* child : shownChildren(root)) {
        if (child == except)
            continue;
        const QRect place = child->geometry();
        extent = extent.expandedTo(QSize(place.right() + 1, place.bottom() + 1));
    }
    return extent;
}

} // namespace LabelFit
