#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <cstdint>

// Colour values kept in the blue-green-red order 0x00BBGGRR, and the player's plainly coloured labels.
namespace WinColor {

inline QColor toQColor(uint32_t bgr)
{
    return QColor(static_cast<int>(bgr & 0xFFu), static_cast<int>((bgr >> 8) & 0xFFu),
                  static_cast<int>((bgr >> 16) & 0xFFu));
}

inline uint32_t fromQColor(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8) |
           (static_cast<uint32_t>(color.blue()) << 16);
}

// Fills a widget with `back` and writes its text in `text`.
inline void paint(QWidget* widget, uint32_t back, uint32_t text)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, toQColor(back));
    p.setColor(QPalette::Base, toQColor(back));
    p.setColor(QPalette::WindowText, toQColor(text));
    p.setColor(QPalette::Text, toQColor(text));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

// A named label that never reads its text as markup: tag text and paths are shown as they are.
inline QLabel* plainLabel(QWidget* parent, const QString& name, const QString& text = QString())
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace WinColor
