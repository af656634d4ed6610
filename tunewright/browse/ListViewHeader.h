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
    // While on, a section's size from its contents keeps room for one image beside its text, so a sort image
    // shown later covers none of the caption.
    void setImageRoom(bool room) { m_imageRoom = room; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;

private:
    QHash<int, QIcon> m_rightIcons;
    bool m_imageRoom = false;
};
