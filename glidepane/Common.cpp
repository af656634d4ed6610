#include "glidepane/Common.h"

#include <QWidget>

namespace GlidepaneLib::Common {

void FitToContainer(QWidget* control)
{
    if (!control)
        return;
    QWidget* container = control->parentWidget();
    // A top-level control has no container to fit; moving the window would be wrong.
    if (!container)
        return;
    control->setGeometry(0, 0, container->width(), container->height());
}

} // namespace GlidepaneLib::Common
