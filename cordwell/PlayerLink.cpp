#include "cordwell/PlayerLink.h"

namespace cordwell {

// Out of line, so the class's type information lives in this library alone.
PlayerLink::~PlayerLink() = default;

} // namespace cordwell
