#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <cstdint>

class QAction;

// Switches the controls of a window or page between numbered states. Each control's "Tag" property
// holds a code (a number or a sum such as "2+512+16384"); for a state s (0 counts as 1) the bits
// s*2, s*4, s*8 and s*16 make it read-only, locked, hidden-input and enabled. A control without a
// code is left alone; toolbar actions with a code take part too.
class Formstate {
public:
    int32_t state() const { return m_state; }
    // Takes effect at the next ApplyState.
    void setState(int32_t state) { m_state = state; }

    // Binds to the controls of a window, as they are when ApplyState runs; a page placed on the
    // window counts as one control, its own controls are not reached.
    void Create(QWidget* window);
    // Binds to a page's own controls, as they are when ApplyState runs.
    void CreateAX(QWidget* page);

    // Applies the state to every bound control and toolbar action that has a code. State 1024 also
    // empties the text of text boxes and editable combo boxes. Fails when nothing was bound.
    void ApplyState();

    // Backgrounds of locked and unlocked text boxes; unset means the system's button face and window
    // background.
    void setLockedBackColor(const QColor& color) { m_lockedBackColor = color; }
    void setUnLockedBackColor(const QColor& color) { m_unLockedBackColor = color; }

private:
    QList<QWidget*> boundControls() const;

    int32_t m_state = 0;
    enum class Binding { None, Owner };
    Binding m_binding = Binding::None;
    QPointer<QWidget> m_owner; // the window or page whose controls are switched
    QColor m_lockedBackColor;
    QColor m_unLockedBackColor;
};
