#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// Keeps an edit box at least wide enough to show its longest allowed text whole in the font in use; design
// widths were measured for another platform's font. Follows later changes of the box's font or style.
class TextHold : public QObject {
    Q_OBJECT
public:
    // The box grows to hold `longest` and keeps doing so; it never shrinks below its own minimum.
    static void keep(QLineEdit* box, const QString& longest);
    // The width a box needs to show `text` without scrolling it, frame and margins included.
    static int widthFor(const QLineEdit* box, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TextHold(QLineEdit* box, const QString& longest);
    void apply();

    QLineEdit* m_box;
    QString m_longest;
};
