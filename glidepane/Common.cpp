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
    // The container's inner area: its frame line is not room for the control.
    control->setGeometry(container->contentsRect());
}

} // namespace GlidepaneLib::Common
