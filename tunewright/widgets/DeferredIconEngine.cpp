/*
 * Delays making an icon until a call needs its pictures, then forwards drawing and size questions
 * to the made icon. Almost every override goes through made(), which runs the maker once and keeps
 * the result.
 */
#include "widgets/DeferredIconEngine.h"

DeferredIconEngine::DeferredIconEngine(std::function<QIcon()> make, int side) : m_make(std::move(make)), m_side(side) {}

QIcon DeferredIconEngine::icon(std::function<QIcon()> make, int side)
{
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new DeferredIconEngine(std::move(make), side));
}

QIcon DeferredIconEngine::atSize(const QIcon& icon, int side)
{
    // The picture may come smaller than asked for, or not square: its size is not known before it is made.
    return DeferredIconEngine::icon([icon, side] { return QIcon(icon.pixmap(side, side)); });
}

void DeferredIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    made().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QPixmap DeferredIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return made().pixmap(size, mode, state);
}

QPixmap DeferredIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale)
{
    return made().pixmap(size, scale, mode, state);
}

QSize DeferredIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // Item views ask while they lay out rows, also in windows not shown yet.
    const int side = qMin(size.width(), size.height());
    // With m_side 32, a question for 16x24 is answered 16x16 without making anything, while 48x48
    // makes the icon. An m_side of 0 never takes this shortcut.
    if (!m_icon && side > 0 && side <= m_side)
        return QSize(side, side);
    return made().actualSize(size, mode, state);
}

QList<QSize> DeferredIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    return made().availableSizes(mode, state);
}

QString DeferredIconEngine::iconName()
{
    return made().name();
}

QString DeferredIconEngine::key() const
{
    return QStringLiteral("DeferredIconEngine");
}

QIconEngine* DeferredIconEngine::clone() const
{
    auto* copy = new DeferredIconEngine(m_make, m_side);
    // Needed once the icon is made: m_make is empty by then, and the copy could not make its own.
    copy->m_icon = m_icon;
    return copy;
}

const QIcon& DeferredIconEngine::made()
{
    if (!m_icon) {
        m_icon = m_make();
        // Frees whatever the maker captured, such as the source icon held by atSize.
        m_make = nullptr;
    }
    return *m_icon;
}
