/*
 * Supplies inert defaults: Enable answers false, setting it stores nothing, and Resize has no
 * effect.
 */
#include "glidepane/IAutoResizeParent.h"

namespace GlidepaneLib {

IAutoResizeParent::~IAutoResizeParent() = default;

bool IAutoResizeParent::Enable() const
{
    return false;
}

void IAutoResizeParent::Enable(bool) {}

void IAutoResizeParent::Resize() {}

} // namespace GlidepaneLib
