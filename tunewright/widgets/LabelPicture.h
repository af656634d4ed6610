#pragma once

#include <QIcon>
#include <QObject>
#include <QSize>

class QLabel;

// Puts an icon's picture on a label once the label shows. A label on a window or page that is still
// hidden at start would otherwise have its picture found and decoded before the main window can show.
class LabelPicture : public QObject {
    Q_OBJECT
public:
    // icon must have a picture at least size large. A later picture replaces one still waiting; a null icon
    // takes the label's picture away at once.
    static void setOn(QLabel* label, const QIcon& icon, const QSize& size);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LabelPicture(QLabel* label);

    QIcon m_icon;
    QSize m_size;
};
