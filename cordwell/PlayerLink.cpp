#include "cordwell/PlayerLink.h"

#include "cordwell/Messages.h"

namespace cordwell {

// Out of line, so the class's type information lives in this library alone.
PlayerLink::~PlayerLink() = default;

void PlayerLink::launchUnawaited(const QString& program, std::int32_t volume)
{
    launch(program, false);
    send(volume, msg::SetVolume);
}

} // namespace cordwell
