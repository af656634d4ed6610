#pragma once

#include <QHash>
#include <QStyledItemDelegate>

// The list's item delegate. While a column is being fitted it measures each distinct cell once: text
// shaping is what fitting costs, and the cells of a column repeat (artist, album, folder, bit rate).
// Every cell asks at least for the height of a line of text beside an icon: the view takes a row's height
// from the cells in view, and a row must not shrink when the icon column is scrolled out of view or the
// name being renamed leaves its cell empty.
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
