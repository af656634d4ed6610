#include "browse/ListViewDelegate.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace {

// What a cell's size depends on besides the options of the whole view; empty when the cell is not
// worth a key (a decoration other than an icon or a pixmap).
QString measureKey(const QModelIndex& index)
{
    QString key = index.data(Qt::DisplayRole).toString();
    key += QChar(0);
    const QVariant decoration = index.data(Qt::DecorationRole);
    if (decoration.typeId() == QMetaType::QIcon)
        key += QString::number(qvariant_cast<QIcon>(decoration).cacheKey());
    else if (decoration.typeId() == QMetaType::QPixmap)
        key += QString::number(qvariant_cast<QPixmap>(decoration).cacheKey());
    else if (decoration.isValid())
        return QString();
    key += QChar(0);
    const QVariant font = index.data(Qt::FontRole);
    if (font.isValid())
        key += qvariant_cast<QFont>(font).key();
    key += QChar(0);
    const QVariant check = index.data(Qt::CheckStateRole);
    if (check.isValid())
        key += QString::number(check.toInt());
    key += QChar(0);
    const QVariant alignment = index.data(Qt::TextAlignmentRole);
    if (alignment.isValid())
        key += QString::number(alignment.toInt());
    return key;
}

} // namespace

void ListViewDelegate::beginMeasure()
{
    m_measuring = true;
    if (!m_keep)
        m_sizes.clear();
}

void ListViewDelegate::endMeasure()
{
    m_measuring = false;
    if (!m_keep) {
        m_sizes.clear();
        m_sizes.squeeze();
    }
}

void ListViewDelegate::keepSizes(bool keep)
{
    m_keep = keep;
    if (!keep) {
        m_sizes.clear();
        m_sizes.squeeze();
    }
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_measuring) {
        // Fitting a column needs only widths; the height matters when the view lays out its rows. Whatever the
        // cell holds, it is as high as a line of text beside an icon.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        QStyleOptionViewItem line = option;
        initStyleOption(&line, index);
        line.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
        line.text = QStringLiteral("Xg");
        const QWidget* view = line.widget;
        const QStyle* style = view ? view->style() : QApplication::style();
        size.setHeight(
            qMax(size.height(), style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), view).height()));
        return size;
    }
    QString key = measureKey(index);
    if (key.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    key += QChar(0) + QString::number(index.column());
    const auto known = m_sizes.constFind(key);
    if (known != m_sizes.cend())
        return *known;
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    m_sizes.insert(key, size);
    return size;
}
