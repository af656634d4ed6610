/*
 * Paints an optional icon at the right edge of each section on top of Qt's own section painting,
 * and widens a section sized to its contents when room for an image is asked for.
 */
#include "browse/ListViewHeader.h"

#include <QPainter>
#include <QPixmap>
#include <QStyle>

ListViewHeader::ListViewHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSortIndicatorShown(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ListViewHeader::setRightIcon(int logicalIndex, const QIcon& icon)
{
    if (icon.isNull())
        m_rightIcons.remove(logicalIndex);
    else
        m_rightIcons.insert(logicalIndex, icon);
    updateSection(logicalIndex);
}

void ListViewHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Painting a section may leave the painter changed, so its state is put back before the icon
    // goes on top.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();
    const QIcon icon = m_rightIcons.value(logicalIndex);
    if (icon.isNull() || !rect.isValid())
        return;
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // QRect::right() is the last pixel inside, hence the + 1: in a section 100 wide from 0, with
    // margin 4 and extent 16, the icon covers 80 to 95 and leaves 4 pixels free.
    const QRect target(rect.right() - margin - extent + 1, rect.top() + (rect.height() - extent) / 2, extent, extent);
    icon.paint(painter, target);
}

QSize ListViewHeader::sectionSizeFromContents(int logicalIndex) const
{
    QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
    if (!m_imageRoom)
        return size;
    // An image left of the text is in the size already.
    const QVariant left = model() ? model()->headerData(logicalIndex, orientation(), Qt::DecorationRole) : QVariant();
    if (qvariant_cast<QIcon>(left).isNull() && qvariant_cast<QPixmap>(left).isNull())
        size.rwidth() += style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) +
                         style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    return size;
}
