#pragma once

// The mute switch of the output mixer. Every call opens the mixer and closes it again.
namespace ModMixerAPI {

bool MixerPresent();
// A mixer is present, opens and answers.
bool InitMixer();
// True when the switch was found; `muted` then holds its state.
bool GetMasterMute(bool& muted);
// True when the switch was found and written.
bool SetMasterMute(bool mute);

} // namespace ModMixerAPI
