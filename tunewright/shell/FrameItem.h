#pragma once

#include <QPointer>
#include <QWidget>

class IFrame;

// One entry of the module list: the page's placed control.
class FrameItem {
public:
    FrameItem() = default;
    explicit FrameItem(QWidget* frame) : m_frame(frame) {}

    QWidget* Frame() const noexcept { return m_frame; }
    void setFrame(QWidget* frame) noexcept { m_frame = frame; }
    // The page's module contract; null when the control is gone or does not implement it.
    IFrame* page() const;

private:
    QPointer<QWidget> m_frame;
};
