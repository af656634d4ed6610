#include "widgets/StandardIconStyle.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QWidget>
#include <functional>
#include <optional>

namespace {

// Makes the style's icon when it is first drawn or measured: most pages are hidden at start, and their
// pictures need not be read before they show.
class DeferredIconEngine : public QIconEngine {
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return made().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return made().availableSizes(mode, state);
    }
    // The style's standard icons all have pictures; asking must not read them.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("DeferredIconEngine"); }
    QIconEngine* clone() const override
    {
        auto* copy = new DeferredIconEngine(m_make);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon& made()
    {
        if (!m_icon) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return *m_icon;
    }

    std::function<QIcon()> m_make;
    std::optional<QIcon> m_icon;
};

} // namespace

StandardIconStyle::StandardIconStyle() : QProxyStyle(nullptr) {}

QIcon StandardIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const
{
    // An option may change the picture (its state, palette or direction), and so may a widget written right
    // to left in a program that is not: made afresh.
    const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
    if (option || (widget && widget->layoutDirection() != direction))
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    const std::pair<int, int> key{static_cast<int>(standardIcon), static_cast<int>(direction)};
    auto found = m_icons.constFind(key);
    if (found == m_icons.constEnd()) {
        const QStyle* base = baseStyle();
        found = m_icons.insert(key, QIcon(new DeferredIconEngine([base, standardIcon] {
                                   return base->standardIcon(standardIcon, nullptr, nullptr);
                               })));
    }
    return *found;
}
