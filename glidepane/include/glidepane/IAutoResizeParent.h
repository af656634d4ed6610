#pragma once

#include "glidepane/GlidepaneExport.h"

namespace GlidepaneLib {

// A control that can fit itself to its container. The base answers false and does nothing.
class GLIDEPANE_EXPORT IAutoResizeParent {
public:
    virtual ~IAutoResizeParent();
    // Whether the control follows its container's size.
    virtual bool Enable() const;
    virtual void Enable(bool value);
    // Fits the control to its container once.
    virtual void Resize();
};

} // namespace GlidepaneLib
