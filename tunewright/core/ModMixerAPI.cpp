/*
 * Puts the mute calls on the one Mixer instance; opening, reading and setting first ask
 * MixerPresent(), and with no mixer && returns false without trying them.
 */
#include "core/ModMixerAPI.h"

#include <platform/Mixer.h>

namespace ModMixerAPI {

bool MixerPresent()
{
    return Mixer::instance().mixerCount() != 0;
}

bool InitMixer()
{
    return MixerPresent() && Mixer::instance().openMixer();
}

bool GetMasterMute(bool& muted)
{
    return MixerPresent() && Mixer::instance().getMute(muted);
}

bool SetMasterMute(bool mute)
{
    return MixerPresent() && Mixer::instance().setMute(mute);
}

} // namespace ModMixerAPI
