#pragma once

#include <QIcon>
#include <QIconEngine>
#include <functional>
#include <optional>

// An icon whose pictures are made when it is first drawn or measured. Most icons are asked for while
// hidden pages are built, before the main window shows; finding and decoding their pictures then would
// only hold the window back.
class DeferredIconEngine : public QIconEngine {
public:
    // side: where the pictures make gives are all square and none smaller than side, a view's question for
    // the size of a picture no larger is answered without making them; 0 where that is not known.
    explicit DeferredIconEngine(std::function<QIcon()> make, int side = 0);

    // An icon that is never null: make must answer an icon with pictures.
    static QIcon icon(std::function<QIcon()> make, int side = 0);
    // The picture icon gives at one square size, as a label would hold it, made when first drawn or measured.
    static QIcon atSize(const QIcon& icon, int side);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString iconName() override;
    // Asking must not make the pictures.
    bool isNull() override { return false; }
    QString key() const override;
    QIconEngine* clone() const override;

private:
    const QIcon& made();

    std::function<QIcon()> m_make;
    int m_side = 0;
    std::optional<QIcon> m_icon;
};
