/*
 * Public fields set up the device and its failures, the overridden calls answer from them, and
 * each successful set both updates the current value and appends to a log, while a refused one
 * leaves both alone.
 */
#pragma once

#include "platform/Mixer.h"

#include <vector>

// A mixer held in memory that writes down every change: for tests of the volume arithmetic.
class MemoryMixer : public Mixer {
public:
    int32_t devices = 1;
    bool capsReadable = true;
    bool stereo = true;
    uint32_t packed = 0xFFFFFFFFu;
    int32_t mixers = 1;
    bool mixerOpens = true;
    bool muteFound = true;
    bool muted = false;
    std::vector<uint32_t> volumeWrites;
    std::vector<bool> muteWrites;

    int32_t waveOutCount() override { return devices; }
    bool caps(bool& twoChannels) override
    {
        // Filled in even when the call then returns false.
        twoChannels = stereo;
        return devices > 0 && capsReadable;
    }
    int32_t getVolume(uint32_t& value) override
    {
        if (devices <= 0)
            return 2;
        // Without stereo the low word serves both channels: packed 0x80004000 reads as 0x40004000.
        value = stereo ? packed : (packed & 0xFFFFu) | ((packed & 0xFFFFu) << 16);
        return 0;
    }
    int32_t setVolume(uint32_t value) override
    {
        if (devices <= 0)
            return 2;
        // Logged as passed in, before any mono folding, which only getVolume does.
        volumeWrites.push_back(value);
        packed = value;
        return 0;
    }
    int32_t mixerCount() override { return mixers; }
    bool openMixer() override { return mixers > 0 && mixerOpens; }
    bool getMute(bool& value) override
    {
        // Depends on the mixer fields alone, not on devices; on failure the caller's value stays
        // untouched.
        if (!openMixer() || !muteFound)
            return false;
        value = muted;
        return true;
    }
    bool setMute(bool value) override
    {
        if (!openMixer() || !muteFound)
            return false;
        muteWrites.push_back(value);
        muted = value;
        return true;
    }
};
