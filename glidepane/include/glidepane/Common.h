#pragma once

#include "glidepane/GlidepaneExport.h"

class QWidget;

namespace GlidepaneLib::Common {

// Places the control at 0,0 of its parent and gives it the parent's size; no parent, nothing happens.
GLIDEPANE_EXPORT void FitToContainer(QWidget* control);

} // namespace GlidepaneLib::Common
