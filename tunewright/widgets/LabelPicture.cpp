#include "widgets/LabelPicture.h"

#include <QEvent>
#include <QLabel>

LabelPicture::LabelPicture(QLabel* label) : QObject(label)
{
    label->installEventFilter(this);
}

void LabelPicture::setOn(QLabel* label, const QIcon& icon, const QSize& size)
{
    auto* waiting = label->findChild<LabelPicture*>(QString(), Qt::FindDirectChildrenOnly);
    if (icon.isNull() || label->isVisible()) {
        delete waiting;
        label->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size));
        return;
    }
    if (!waiting)
        waiting = new LabelPicture(label);
    waiting->m_icon = icon;
    waiting->m_size = size;
    // Until then a clear picture of the same size keeps the label's size, and so the layout around it.
    QPixmap clear(size);
    clear.fill(Qt::transparent);
    label->setPixmap(clear);
}

bool LabelPicture::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show) {
        auto* label = static_cast<QLabel*>(watched);
        label->setPixmap(m_icon.pixmap(m_size));
        // Done: a picture set from here on is set at once, or waits in a helper of its own.
        label->removeEventFilter(this);
        setParent(nullptr);
        deleteLater();
    }
    return QObject::eventFilter(watched, event);
}
