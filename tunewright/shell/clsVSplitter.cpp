/*
 * Lets the user drag a bar between two controls. The event filter on the bar feeds presses, moves
 * and releases to MouseDown, MouseMove and MouseUp, which share the state of the drag. A move
 * shifts the bar, holds it to the limits through CheckSpiltPosition, records the result and emits
 * Resize; the controls beside the bar are not moved here.
 */
#include "shell/clsVSplitter.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QWidget>

clsVSplitter::clsVSplitter(QObject* parent) : QObject(parent) {}

void clsVSplitter::setSplitControl(QWidget* control)
{
    if (m_split)
        m_split->removeEventFilter(this);
    m_split = control;
    if (m_split) {
        // Without this the bar would not fill itself with the Window colour that paintBar sets.
        m_split->setAutoFillBackground(true);
        m_split->installEventFilter(this);
        paintBar(false);
    }
}

void clsVSplitter::paintBar(bool active)
{
    if (!m_split)
        return;
    QPalette palette = m_split->palette();
    // Only the Window role is changed, so Mid and Button stay intact as the sources for the next
    // call.
    palette.setColor(QPalette::Window, palette.color(active ? QPalette::Mid : QPalette::Button));
    m_split->setPalette(palette);
}

clsVSplitter::Clamp clsVSplitter::clampPosition(int barLeft, int leftControlLeft, int formInnerWidth, int barWidth,
                                                int charWidth)
{
    // Both sides keep room for ten characters. With the left control at 10, a form of 600, a bar
    // of 5 and characters 8 wide, the limits are 90 and 505: a bar at 40 goes to 90, one at 505 is
    // still inside.
    const int minimum = leftControlLeft + 10 * charWidth;
    const int maximum = formInnerWidth - leftControlLeft - 10 * charWidth - barWidth;
    if (barLeft < minimum)
        return {minimum, false};
    if (barLeft > maximum)
        return {maximum, false};
    return {barLeft, true};
}

// The answer tells where the bar stood before any correction, so false can mean that it has just
// been moved to a limit; it is also false while one of the four widgets is absent.
bool clsVSplitter::CheckSpiltPosition()
{
    if (!m_left || !m_right || !m_split || !m_form)
        return false;
    const int charWidth = QFontMetrics(m_form->font()).horizontalAdvance(QLatin1Char('A'));
    const Clamp clamp = clampPosition(m_split->x(), m_left->x(), m_form->width(), m_split->width(), charWidth);
    if (!clamp.inside) {
        m_split->setEnabled(false);
        m_split->move(clamp.left, m_split->y());
        m_split->setEnabled(true);
    }
    return clamp.inside;
}

void clsVSplitter::RestoreChosenPosition()
{
    // A negative m_chosenLeft counts as no choice. Only MouseMove records one, so a bar pushed
    // aside by CheckSpiltPosition alone can return to where the user left it. The limits are not
    // checked here.
    if (m_split && m_chosenLeft >= 0 && m_split->x() != m_chosenLeft)
        m_split->move(m_chosenLeft, m_split->y());
}

void clsVSplitter::MouseDown(Qt::MouseButton button, int x)
{
    m_moving = true;
    m_leftButton = button == Qt::LeftButton;
    if (m_leftButton) {
        m_startX = x;
        paintBar(true);
    }
}

void clsVSplitter::MouseMove(Qt::MouseButtons buttons, int x)
{
    if (!m_moving || !m_leftButton || !(buttons & Qt::LeftButton) || !m_split)
        return;
    if (CheckSpiltPosition()) {
        // x is relative to the bar, which moves along with the pointer, so m_startX stays valid
        // through the drag. Gripped at 2 with the pointer now at 7, a bar at 200 goes to 205.
        m_split->move(m_split->x() + (x - m_startX), m_split->y());
        // However far one move goes, the bar stops at the limit it passed, and the drag ends there.
        if (!CheckSpiltPosition())
            MouseUp(Qt::LeftButton);
    } else {
        MouseUp(Qt::LeftButton);
    }
    // Taken after the limits were applied and before the signal, so receivers of Resize find the
    // bar at its final place.
    m_chosenLeft = m_split->x();
    emit Resize();
}

void clsVSplitter::MouseUp(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        paintBar(false);
    m_moving = false;
}

bool clsVSplitter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_split) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            MouseDown(mouse->button(), qRound(mouse->position().x()));
            // Returning true keeps the handled mouse events from the bar itself; other events pass
            // through.
            return true;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            MouseMove(mouse->buttons(), qRound(mouse->position().x()));
            return true;
        }
        case QEvent::MouseButtonRelease:
            MouseUp(static_cast<QMouseEvent*>(event)->button());
            return true;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
