#pragma once

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;

// A growing run of menu items that starts at one item already in a menu ("No window available").
// Items are addressed by position, 0 being that first item; each carries a caption, a text tag and
// a visibility. The caption "-" makes the item a separator.
class MenuItemArray : public QObject {
    Q_OBJECT
public:
    MenuItemArray(QMenu* menu, QAction* firstItem, QObject* parent = nullptr);

    // Adds a hidden item behind the last one; returns its position.
    int load();
    int count() const noexcept { return static_cast<int>(m_items.size()); }
    // Throws AppError 340 for a position that was never loaded.
    QAction* item(int index) const;

    QString caption(int index) const;
    void setCaption(int index, const QString& caption);
    QString tag(int index) const;
    void setTag(int index, const QString& tag);
    bool isVisible(int index) const;
    void setVisible(int index, bool visible);

    QMenu* menu() const noexcept { return m_menu; }

signals:
    // The user chose the item at this position.
    void clicked(int index);

private:
    void take(QAction* action);

    QPointer<QMenu> m_menu;
    QList<QAction*> m_items;
};
