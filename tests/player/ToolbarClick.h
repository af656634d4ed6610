#pragma once

#include <QAction>
#include <QString>
#include <QTest>
#include <QToolBar>
#include <QWidget>

// Clicks the button that the page's toolbar "tbrMain" shows for the action named `key`, as a user does; false
// when there is no such button.
inline bool clickToolbarButton(QWidget& page, const char* key)
{
    auto* toolbar = page.findChild<QToolBar*>(QStringLiteral("tbrMain"));
    if (!toolbar)
        return false;
    for (QAction* action : toolbar->actions()) {
        if (action->objectName() != QLatin1String(key))
            continue;
        QWidget* button = toolbar->widgetForAction(action);
        if (!button)
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    return false;
}
