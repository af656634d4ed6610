#pragma once

#include "glidepane/GlidepaneExport.h"

namespace GlidepaneLib {

// What the library answers about itself; the host finds the loaded file through dladdr on the function.
struct ComponentInfo {
    const char* name;    // registered name of the control class
    const char* classId; // class identity of the control
    const char* version; // major.minor.revision
};

} // namespace GlidepaneLib

extern "C" GLIDEPANE_EXPORT const GlidepaneLib::ComponentInfo* glidepane_component_info();
