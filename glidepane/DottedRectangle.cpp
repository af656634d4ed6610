/*
 * Paints a one-pixel dotted line just inside its edge; mouse events pass through to what lies
 * beneath.
 */
#include "DottedRectangle.h"

#include <QPainter>

namespace GlidepaneLib {

DottedRectangle::DottedRectangle(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DottedRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel pen draws one pixel beyond the given width and height, so 100 by 50 is passed as
    // 99 by 49.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace GlidepaneLib
