#pragma once

#include <QHash>
#include <QHeaderView>
#include <QIcon>

// The header of a ListView. Qt draws a section's icon left of its text only; a sort image may stand
// right of the text, so this header paints those itself.
class ListViewHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit ListViewHeader(QWidget* parent = nullptr);

    // The icon painted at the right edge of a section; a null icon paints none.
    void setRightIcon(int logicalIndex, const QIcon& icon);
    QIcon rightIcon(int logicalIndex) const { return m_rightIcons.value(logicalIndex); }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;

private:
    QHash<int, QIcon> m_rightIcons;
};
