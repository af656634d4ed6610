#pragma once

#include <cstdint>

// The sound system's output volume and mute switch, in the shape of the old wave-out and mixer calls so
// that the rules above it keep their arithmetic: one output device at most, a volume packed as the left
// channel in the low word and the right channel in the high word, each 0..65535.
class Mixer {
public:
    virtual ~Mixer() = default;

    // Number of output devices whose volume can be set: 1 or 0.
    virtual int32_t waveOutCount() = 0;
    // The device's capabilities; false when they cannot be read. `stereo`: the channels can be set apart.
    virtual bool caps(bool& stereo) = 0;
    // The packed volume; 0 on success, another value on failure.
    virtual int32_t getVolume(uint32_t& packed) = 0;
    virtual int32_t setVolume(uint32_t packed) = 0;
    // Number of mixers: 1 or 0.
    virtual int32_t mixerCount() = 0;
    // The mixer opens and answers; it is closed again before this returns.
    virtual bool openMixer() = 0;
    // Reads the mute switch; false when the mixer does not open or has no switch.
    virtual bool getMute(bool& muted) = 0;
    // Sets the mute switch; false when it was not found or not written.
    virtual bool setMute(bool muted) = 0;

    // The program-wide mixer: the sound system's default device unless a test installed another
    // (not owned; null restores the default one).
    static Mixer& instance();
    static void setInstance(Mixer* replacement);
};
