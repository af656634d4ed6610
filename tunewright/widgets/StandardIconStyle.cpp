#include "widgets/StandardIconStyle.h"

#include "widgets/DeferredIconEngine.h"

#include <QGuiApplication>
#include <QStyleOption>
#include <QWidget>

StandardIconStyle::StandardIconStyle() : QProxyStyle(nullptr) {}

QIcon StandardIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    const QStyle* base = baseStyle();
    // A plain option (a tool bar's extension button gives one) is copied whole, so its picture can wait as
    // well; it is not kept, as its state or palette may differ from one asker to the next. Its object may be
    // gone by the time the picture is made, and the style does not need it.
    if (option && option->type == QStyleOption::SO_Default && option->version == QStyleOption::Version) {
        QStyleOption copy(*option);
        copy.styleObject = nullptr;
        return DeferredIconEngine::icon(
            [base, standardIcon, copy] { return base->standardIcon(standardIcon, &copy, nullptr); });
    }
    // Any other option may change the picture (its state, palette or direction), and so may a widget
    // written right to left in a program that is not: made afresh.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    if (option || (widget && widget->layoutDirection() != direction))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const std::pair<int, int> key{static_cast<int>(standardIcon), static_cast<int>(direction)};
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd())
        found = m_icons.insert(key, DeferredIconEngine::icon([base, standardIcon] {
                                   return base->standardIcon(standardIcon, nullptr, nullptr);
                               }));
    return *found;
}
