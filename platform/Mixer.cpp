/*
 * Gives callers one shared mixer: the installed replacement, or else an ALSA device constructed at
 * the first call.
 */
#include "platform/Mixer.h"

#include "platform/AlsaMixer.h"

namespace {
Mixer* g_replacement = nullptr;
}

Mixer& Mixer::instance()
{
    static AlsaMixer defaultDevice;
    return g_replacement ? *g_replacement : defaultDevice;
}

void Mixer::setInstance(Mixer* replacement)
{
    g_replacement = replacement;
}
