#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>
#include <utility>

// The application's style with its standard icons kept once made. Each making of one reads and
// decodes every size of its pictures; the pages ask for the same few dozens again and again while
// the main window is built.
class StandardIconStyle : public QProxyStyle {
public:
    // Wraps the platform's default style.
    StandardIconStyle();

    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    // By picture and layout direction: the arrows point the other way right to left.
    mutable QHash<std::pair<int, int>, QIcon> m_icons;
};
