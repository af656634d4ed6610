#pragma once

#include <QHash>
#include <QStyledItemDelegate>

// The list's item delegate. While a column is being fitted it measures each distinct cell once: text
// shaping is what fitting costs, and the cells of a column repeat (artist, album, folder, bit rate).
class ListViewDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Between these two calls the style options and the column stay the same, so equal cells have
    // equal sizes.
    void beginMeasure();
    void endMeasure();
    // While kept, the sizes measured stay from one fit to the next (per column): a run that fits the same
    // rows twice, before and after changing a few of their cells, measures the unchanged cells once.
    void keepSizes(bool keep);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool m_measuring = false;
    bool m_keep = false;
    mutable QHash<QString, QSize> m_sizes;
};
