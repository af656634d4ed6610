/*
 * Switches the controls under a bound widget to the look that their codes give for the current
 * state. ApplyState collects the controls anew each time, reads each code from the "Tag" property
 * and passes it with the state to applyTo, which works on widgets and toolbar actions through
 * overloaded setters. Binding must come first, and setState alone changes nothing on screen.
 */
#include "widgets/Formstate.h"

#include "core/AppError.h"
#include "core/Common.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QVariant>

namespace {

constexpr int32_t ClearTextState = 1024;

int32_t codeOf(const QObject* control)
{
    return Common::EvaluateSum(control->property("Tag").toString());
}

bool isTextBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
           qobject_cast<const QTextEdit*>(w);
}

// The looks a control can take; each setter skips what the control does not have.
void setVisible(QWidget* w, bool on)
{
    w->setVisible(on);
}

void setVisible(QAction* a, bool on)
{
    a->setVisible(on);
}

void setEnabled(QWidget* w, bool on)
{
    w->setEnabled(on);
}

void setEnabled(QAction* a, bool on)
{
    a->setEnabled(on);
}

void setLocked(QWidget* w, bool on)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setReadOnly(on);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setReadOnly(on);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setReadOnly(on);
}

// Actions have no text to lock, colour or mask. These empty overloads let applyTo compile for
// QAction as well as QWidget.
void setLocked(QAction*, bool) {}

void setBackColor(QWidget* w, const QColor& color, QPalette::ColorRole systemRole)
{
    if (!isTextBox(w))
        return;
    QPalette palette = w->palette();
    // The fallback comes from the application's palette, not the control's own, which may still
    // carry the colour of an earlier state.
    palette.setColor(QPalette::Base, color.isValid() ? color : QApplication::palette(w).color(systemRole));
    w->setPalette(palette);
}

void setBackColor(QAction*, const QColor&, QPalette::ColorRole) {}

void setPasswordChar(QWidget* w, bool on)
{
    auto* line = qobject_cast<QLineEdit*>(w);
    if (!line)
        return;
    // Qt draws a bullet unless told which character to show.
    if (on && line->styleSheet().isEmpty())
        line->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    line->setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

void setPasswordChar(QAction*, bool) {}

void clearText(QWidget* w)
{
    if (auto* line = qobject_cast<QLineEdit*>(w))
        line->clear();
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->clear();
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->clear();
    else if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->isEditable())
        combo->clearEditText();
}

// Later groups override earlier ones; the order of the steps is the rule.
template <typename Control>
void applyTo(Control* control, int32_t state, int32_t code, const QColor& lockedColor, const QColor& unlockedColor)
{
    if (code == 0 && state == 0)
        return;
    // State 0 shares the bits of state 1: 2, 4, 8 and 16. The 64-bit type keeps s * 16 from
    // overflowing for large states.
    const int64_t s = state == 0 ? 1 : state;
    const auto has = [code](int64_t bit) { return (int64_t(code) & bit) != 0; };
    const bool readOnly = has(s * 2);
    const bool locked = has(s * 4);
    const bool hiddenInput = has(s * 8);
    bool enabled = has(s * 16);
    // A code equal to the state itself, such as 4 in state 4, switches off nothing, so the control
    // keeps its present look. A code of 0 in state 4 has no matching bit and ends hidden and
    // disabled.
    const bool other = code != s;

    if (readOnly) {
        setVisible(control, true);
        setLocked(control, true);
        setEnabled(control, false);
    } else if (other) {
        setVisible(control, false);
    }

    if (locked) {
        setLocked(control, true);
        setEnabled(control, true);
        setVisible(control, true);
        // Makes the enabled step below run too; otherwise its else branch would disable the locked
        // control again.
        enabled = true;
        setBackColor(control, lockedColor, QPalette::Button);
    } else if (other) {
        setLocked(control, false);
        setBackColor(control, unlockedColor, QPalette::Base);
    }

    if (enabled) {
        setEnabled(control, true);
        setVisible(control, true);
        // Settles the lock after the earlier steps. In state 4, code 72 (8 + 64) is first made
        // read-only and disabled, then ends here enabled and editable.
        setLocked(control, locked);
    } else if (other) {
        setEnabled(control, false);
    }

    // Comes last so that it wins over the enabled step: the control ends visible, masked, locked
    // and disabled.
    if (hiddenInput) {
        setPasswordChar(control, true);
        setLocked(control, true);
        setEnabled(control, false);
        setVisible(control, true);
    } else if (other) {
        setPasswordChar(control, false);
    }
}

} // namespace

void Formstate::Create(QWidget* window)
{
    m_owner = window;
    m_binding = Binding::Owner;
}

void Formstate::CreateAX(QWidget* page)
{
    m_owner = page;
    m_binding = Binding::Owner;
}

namespace {

// A page ("uc" class, the project's user controls) placed among the controls counts as one control:
// its own controls are its business.
bool isPage(const QWidget* w)
{
    // The test is on the class name, case-sensitively, so ucTest counts as a page. A page class
    // without Q_OBJECT would report its base's name and be searched like any container.
    return QLatin1String(w->metaObject()->className()).startsWith(QLatin1String("uc"));
}

void collectControls(const QWidget* parent, QList<QWidget*>& controls)
{
    for (QObject* child : parent->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        // Child dialogs and other separate windows are skipped together with everything inside
        // them.
        if (!control || control->isWindow())
            continue;
        controls.append(control);
        // Only children are tested, never the starting widget, so a page bound through CreateAX
        // still has its own controls collected.
        if (!isPage(control))
            collectControls(control, controls);
    }
}

} // namespace

QList<QWidget*> Formstate::boundControls() const
{
    // Taken when the state is applied, so a control added after binding takes part too.
    QList<QWidget*> controls;
    collectControls(m_owner, controls);
    return controls;
}

void Formstate::ApplyState()
{
    // A window that is gone counts as never bound.
    if (m_binding == Binding::None || !m_owner)
        raiseObjectNotSet(QStringLiteral("Formstate"));

    for (QWidget* control : boundControls()) {
        const int32_t code = codeOf(control);
        // A negative code leaves the control untouched, and its text is not cleared either.
        if (code >= 0) {
            applyTo(control, m_state, code, m_lockedBackColor, m_unLockedBackColor);
            if (m_state == ClearTextState)
                clearText(control);
        }
        // Outside the code check on purpose of order: a toolbar with a negative code still has its
        // actions switched by their own codes.
        if (auto* toolbar = qobject_cast<QToolBar*>(control)) {
            for (QAction* button : toolbar->actions()) {
                const int32_t buttonCode = codeOf(button);
                if (buttonCode >= 0)
                    applyTo(button, m_state, buttonCode, m_lockedBackColor, m_unLockedBackColor);
            }
        }
    }
}
