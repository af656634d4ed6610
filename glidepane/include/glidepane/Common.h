#pragma once

#include "glidepane/GlidepaneExport.h"

class QWidget;

namespace GlidepaneLib::Common {

// Places the control on its parent's inner area (inside any frame line); no parent, nothing happens.
GLIDEPANE_EXPORT void FitToContainer(QWidget* control);

} // namespace GlidepaneLib::Common
