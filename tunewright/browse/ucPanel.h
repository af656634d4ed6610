#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>

class PropertyBag;
class QFrame;
class QLabel;
class QToolButton;

// A one-line caption bar with a read-only caption and a close button at its right end.
class ucPanel : public QWidget {
    Q_OBJECT
public:
    explicit ucPanel(QWidget* parent = nullptr);

    void setCaption(const QString& caption);
    QString Caption() const;
    // A disabled close button takes no click.
    void setCloseEnabled(bool enabled);
    // The bar face's top and height in twips; hosts place their content below the bar with them.
    int32_t PanelTop() const;
    int32_t PanelHeight() const;
    // One bar high; a layout gives the bar no more and no less.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The saved caption ("p"); an empty caption is not stored.
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    void CloseClick();
    // A click on the bar itself; raised only by panelClicked, which the bar does not call yet.
    void PanelClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void panelClicked();

private:
    void layoutParts();

    QFrame* m_barFace = nullptr;
    QLabel* m_caption = nullptr;
    QToolButton* m_closeButton = nullptr;
};
