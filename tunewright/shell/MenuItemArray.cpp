/*
 * Keeps a list of menu actions and addresses them by index. The constructor and load both pass
 * their action through take, which numbers it, appends it and turns its triggered signal into
 * clicked with that number. Captions, tags and visibility are reached through item, which checks
 * the index first. The list never shrinks, so a position once given stays valid.
 */
#include "shell/MenuItemArray.h"

#include "core/AppError.h"

#include <QAction>
#include <QMenu>

namespace {
const char* const PositionProperty = "tw_menuPosition";
}

MenuItemArray::MenuItemArray(QMenu* menu, QAction* firstItem, QObject* parent) : QObject(parent), m_menu(menu)
{
    take(firstItem);
}

void MenuItemArray::take(QAction* action)
{
    // Set before the append, while count() is still the index this action is about to get: 0 for
    // the first, then 1.
    action->setProperty(PositionProperty, count());
    m_items.append(action);
    connect(action, &QAction::triggered, this,
            [this, action] { emit clicked(action->property(PositionProperty).toInt()); });
}

int MenuItemArray::load()
{
    QAction* last = m_items.last();
    auto* action = new QAction(m_menu ? static_cast<QObject*>(m_menu.data()) : this);
    action->setVisible(false);
    if (m_menu) {
        // Behind the last item of the run, so items the menu holds after it stay after it.
        const QList<QAction*> actions = m_menu->actions();
        // If the last item ends the menu or is not in it, before stays null and insertAction
        // appends.
        const qsizetype at = actions.indexOf(last);
        QAction* before = at >= 0 && at + 1 < actions.size() ? actions.at(at + 1) : nullptr;
        m_menu->insertAction(before, action);
    }
    take(action);
    return count() - 1;
}

QAction* MenuItemArray::item(int index) const
{
    if (index < 0 || index >= count())
        raiseError(340, QStringLiteral("MenuItemArray::item"),
                   QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    return m_items.at(index);
}

QString MenuItemArray::caption(int index) const
{
    QAction* action = item(index);
    return action->isSeparator() ? QStringLiteral("-") : action->text();
}

void MenuItemArray::setCaption(int index, const QString& caption)
{
    QAction* action = item(index);
    // A separator keeps no text; caption answers "-" from the separator flag alone.
    const bool separator = caption == QLatin1String("-");
    action->setSeparator(separator);
    action->setText(separator ? QString() : caption);
}

QString MenuItemArray::tag(int index) const
{
    return item(index)->data().toString();
}

void MenuItemArray::setTag(int index, const QString& tag)
{
    item(index)->setData(tag);
}

bool MenuItemArray::isVisible(int index) const
{
    return item(index)->isVisible();
}

void MenuItemArray::setVisible(int index, bool visible)
{
    item(index)->setVisible(visible);
}
