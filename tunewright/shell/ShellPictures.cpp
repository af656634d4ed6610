/*
 * Paints the pictures at the size asked for, so no image is scaled. Both functions lay a blue
 * gradient and then have drawNotes put the white notes on top. The notes are measured in fractions
 * of the rectangle passed in, so the caller alone decides their place and size.
 */
#include "shell/ShellPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ShellPictures {

namespace {
// A beamed pair of notes inside rect.
void drawNotes(QPainter& painter, const QRectF& rect, const QColor& color)
{
    const qreal w = rect.width();
    const qreal h = rect.height();
    // The heads are ellipses around left and right, with head scaled to their half axes. For a
    // width of 100, head is 26 and a head reaches 16.12 to each side of its centre; the stem
    // starts 13 to the right, inside the head, so no gap shows.
    const qreal head = w * 0.26;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    const QPointF left(rect.left() + w * 0.25, rect.top() + h * 0.78);
    const QPointF right(rect.left() + w * 0.72, rect.top() + h * 0.68);
    painter.drawEllipse(left, head * 0.62, head * 0.46);
    painter.drawEllipse(right, head * 0.62, head * 0.46);
    // Below a width of about 14 the fraction falls under one pixel; the minimum keeps the stems
    // visible in small icons.
    const qreal stem = qMax<qreal>(1.0, w * 0.07);
    painter.drawRect(QRectF(left.x() + head * 0.5, rect.top() + h * 0.22, stem, left.y() - rect.top() - h * 0.22));
    painter.drawRect(QRectF(right.x() + head * 0.5, rect.top() + h * 0.12, stem, right.y() - rect.top() - h * 0.12));
    // The beam's left and right edges match the outer edges of the stems and its upper corners
    // their tops, so these fractions must change together with the stems'.
    QPainterPath beam;
    beam.moveTo(left.x() + head * 0.5, rect.top() + h * 0.22);
    beam.lineTo(right.x() + head * 0.5 + stem, rect.top() + h * 0.12);
    beam.lineTo(right.x() + head * 0.5 + stem, rect.top() + h * 0.24);
    beam.lineTo(left.x() + head * 0.5, rect.top() + h * 0.34);
    beam.closeSubpath();
    painter.drawPath(beam);
}
} // namespace

QPixmap emblem(int side)
{
    QPixmap picture(side, side);
    // A new pixmap has undefined content, and the corners outside the rounded square are never
    // painted.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, side, side);
    gradient.setColorAt(0, QColor(0x2E, 0x9B, 0xEA));
    gradient.setColorAt(1, QColor(0x10, 0x4E, 0xA8));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRoundedRect(QRectF(0, 0, side, side), side * 0.18, side * 0.18);
    drawNotes(painter, QRectF(side * 0.12, side * 0.1, side * 0.76, side * 0.8), Qt::white);
    return picture;
}

QPixmap panel(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The gradient runs along the longer side, and a square counts as wide. A panel of 200 by 500
    // gets notes of side 160, centred at x 20 and starting a twelfth of the height down.
    const bool tall = size.height() > size.width();
    QLinearGradient gradient(0, 0, tall ? 0 : size.width(), tall ? size.height() : 0);
    gradient.setColorAt(0, QColor(0x10, 0x4E, 0xA8));
    gradient.setColorAt(1, QColor(0x8C, 0xCF, 0xF5));
    painter.fillRect(picture.rect(), gradient);
    const int side = qMin(size.width(), size.height()) * 4 / 5;
    const QRectF notes(tall ? (size.width() - side) / 2.0 : size.height() / 10.0,
                       tall ? size.height() / 12.0 : (size.height() - side) / 2.0, side, side);
    drawNotes(painter, notes, QColor(255, 255, 255, 220));
    return picture;
}

} // namespace ShellPictures
