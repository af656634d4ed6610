#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The vertical splitter bar between the main window's left panel and its page area. The bar is
// dragged with the left button and stops at either limit; the user starts a new drag to go on.
class clsVSplitter : public QObject {
    Q_OBJECT
public:
    struct Clamp {
        int left;    // the bar's left after the check
        bool inside; // true: between the limits and unchanged
    };

    explicit clsVSplitter(QObject* parent = nullptr);

    void setLeftControl(QWidget* control) { m_left = control; }
    void setRightControl(QWidget* control) { m_right = control; }
    // Also paints the bar in the button-face colour.
    void setSplitControl(QWidget* control);
    void setSplitForm(QWidget* form) { m_form = form; }

    // The limits: the left control's left + 10 widths of "A", and the form's inner width less the
    // same less the bar's width.
    static Clamp clampPosition(int barLeft, int leftControlLeft, int formInnerWidth, int barWidth, int charWidth);
    // Keeps the bar inside its limits; false when it was moved there or when a control is missing.
    bool CheckSpiltPosition();

    // The bar's place as the user (or the stored settings) last chose it; a clamp does not change it.
    void setChosenPosition(int left) { m_chosenLeft = left; }
    int chosenPosition() const noexcept { return m_chosenLeft; }
    // Puts the bar back at its chosen place, before the layout checks it against the limits.
    void RestoreChosenPosition();

    void MouseDown(Qt::MouseButton button, int x);
    void MouseMove(Qt::MouseButtons buttons, int x);
    void MouseUp(Qt::MouseButton button);

    bool dragging() const noexcept { return m_moving; }

signals:
    // After every mouse move of a drag.
    void Resize();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void paintBar(bool active);

    QPointer<QWidget> m_left;
    QPointer<QWidget> m_right;
    QPointer<QWidget> m_split;
    QPointer<QWidget> m_form;
    int m_startX = 0;
    int m_chosenLeft = -1;
    bool m_moving = false;
    bool m_leftButton = false;
};
