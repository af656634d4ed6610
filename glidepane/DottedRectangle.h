#pragma once

#include <QWidget>

namespace GlidepaneLib {

// The inner border: a dotted outline only, letting clicks and the background through.
class DottedRectangle : public QWidget {
public:
    explicit DottedRectangle(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace GlidepaneLib
