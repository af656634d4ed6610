#pragma once

#include "glidepane/ESliderOrientationConstants.h"
#include "glidepane/GlidepaneBorderDimension.h"
#include "glidepane/GlidepaneExport.h"
#include "glidepane/GlidepaneLayout.h"
#include "glidepane/IAutoResizeParent.h"
#include "glidepane/TwipsRect.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <vector>

class QFrame;
class QScrollBar;

namespace GlidepaneLib {

class PropertyBag;
struct SliderRange;

// A container with an outer frame line, four border distances, a dotted inner border and two scroll bars.
// It takes one content widget into its viewport and scrolls it. All lengths are in twips.
// The content is borrowed: when the control is destroyed it goes back to the parent it came from.
class GLIDEPANE_EXPORT Glidepane : public QWidget, public IAutoResizeParent {
    Q_OBJECT
    Q_PROPERTY(QList<QWidget*> Controls READ Controls)
    Q_PROPERTY(int SliderAppereance READ SliderAppereance WRITE setSliderAppereance)
    Q_PROPERTY(int BorderLeft READ BorderLeft WRITE setBorderLeft)
    Q_PROPERTY(int BorderRight READ BorderRight WRITE setBorderRight)
    Q_PROPERTY(int BorderTop READ BorderTop WRITE setBorderTop)
    Q_PROPERTY(int BorderBottom READ BorderBottom WRITE setBorderBottom)
    Q_PROPERTY(GlidepaneLib::GlidepaneBorderDimension Border READ Border WRITE setBorder)
    Q_PROPERTY(bool BorderVisible READ BorderVisible WRITE setBorderVisible)
    Q_PROPERTY(bool BorderInnerVisible READ BorderInnerVisible WRITE setBorderInnerVisible)
    Q_PROPERTY(int SliderVertValue READ SliderVertValue WRITE setSliderVertValue)
    Q_PROPERTY(int SliderHorValue READ SliderHorValue WRITE setSliderHorValue)
    Q_PROPERTY(bool AutoResize READ AutoResize WRITE setAutoResize)
    Q_PROPERTY(int ScaleHeight READ ScaleHeight)
    Q_PROPERTY(int ScaleWidth READ ScaleWidth)

public:
    explicit Glidepane(QWidget* parent = nullptr);
    ~Glidepane() override;

    // The control's own six parts: picFrame, picBorder, picContainer, shpBorder, scrVertical, scrHorizontal.
    QList<QWidget*> Controls() const;

    // Which bars are shown (ESliderOrientationConstants, stored unvalidated); a write lays out and
    // emits PropertyChanged("SliderAppereance").
    int SliderAppereance() const { return m_sliderAppereance; }
    void setSliderAppereance(int value);

    // Shows the library's about box modally.
    Q_INVOKABLE void ShowAboutBox();

    // Takes a widget in as the scrolled content, sized as it is now; anything else (or null) is ignored.
    // Call again after the content changed its size.
    Q_INVOKABLE void ScrollContent(QObject* content);

    // Distances between the frame box and the viewport; each write lays out.
    int BorderLeft() const { return m_border.Left; }
    void setBorderLeft(int value);
    int BorderRight() const { return m_border.Right; }
    void setBorderRight(int value);
    int BorderTop() const { return m_border.Top; }
    void setBorderTop(int value);
    int BorderBottom() const { return m_border.Bottom; }
    void setBorderBottom(int value);
    GlidepaneBorderDimension Border() const { return m_border; }
    void setBorder(const GlidepaneBorderDimension& value);

    // The outer frame line; a write lays out.
    bool BorderVisible() const;
    void setBorderVisible(bool value);
    // The dotted inner border; a write lays out.
    bool BorderInnerVisible() const;
    void setBorderInnerVisible(bool value);

    // Scroll positions; a write outside 0 to the bar's maximum is ignored.
    int SliderVertValue() const;
    void setSliderVertValue(int value);
    int SliderHorValue() const;
    void setSliderHorValue(int value);

    // Makes content a child of container, keeping whether it was shown; nothing else.
    Q_INVOKABLE void SetParentObject(QObject* content, QObject* container);
    // Does nothing.
    Q_INVOKABLE void ResizeScrollContent();

    // Whether the control follows its container's size; a write only stores it.
    bool AutoResize() const { return m_autoResize; }
    void setAutoResize(bool value) { m_autoResize = value; }

    // The viewport's inner size.
    int ScaleHeight() const { return m_viewport.Height; }
    int ScaleWidth() const { return m_viewport.Width; }

    // IAutoResizeParent: Enable is AutoResize; Resize fits the control to its container.
    bool Enable() const override { return m_autoResize; }
    void Enable(bool value) override { m_autoResize = value; }
    void Resize() override;

    // The saved properties: a newly placed instance, reading a bag, writing one.
    void InitProperties();
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    void SliderVertChange();
    void SliderHorChange();
    // The container is told that a property changed; only SliderAppereance does this.
    void PropertyChanged(const QString& name);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlidepaneLayout::Input layoutInput() const;
    void Layout();
    void SizeFrame();
    void applyRange(QScrollBar* bar, const SliderRange& range);
    void bindHostForm();
    void moveSurface();
    void borrow(QWidget* content);

    QFrame* picFrame = nullptr;
    QWidget* picBorder = nullptr;
    QWidget* picContainer = nullptr;
    QWidget* shpBorder = nullptr;
    QScrollBar* scrVertical = nullptr;
    QScrollBar* scrHorizontal = nullptr;

    int m_sliderAppereance = 0;
    bool m_autoResize = false;
    bool m_shown = false;
    bool m_fitting = false;
    GlidepaneBorderDimension m_border;
    TwipsRect m_viewport;
    int m_contentWidth = 0; // the moving surface's size
    int m_contentHeight = 0;
    QPointer<QWidget> m_form; // the host window whose resizes are followed

    // Content taken in, with the parent it came from, so it can be handed back.
    struct Borrowed {
        QPointer<QWidget> content;
        QPointer<QWidget> previousParent;
    };
    std::vector<Borrowed> m_borrowed;
};

} // namespace GlidepaneLib
