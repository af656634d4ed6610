#pragma once

#include <platform/PropertyValues.h>

namespace GlidepaneLib {

// The saved properties of a placed control: named values in the order they were first written.
class PropertyBag : public PropertyValues {};

} // namespace GlidepaneLib
