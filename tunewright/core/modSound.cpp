/*
 * Reads and sets the wave volume through the shared Mixer, converting between its 16-bit channel
 * values and a scale of 0 to 255. Both channels travel in one 32-bit word, left in the low half
 * and right in the high half.
 */
#include "core/modSound.h"

#include "core/modMath.h"

#include <platform/Mixer.h>

namespace modSound {

int32_t WaveOutDeviceCount()
{
    return Mixer::instance().waveOutCount();
}

int32_t GetWaveVolume(bool& stereo, int32_t& left, int32_t& right)
{
    Mixer& mixer = Mixer::instance();
    bool twoChannels = true;
    if (!mixer.caps(twoChannels)) {
        left = 0;
        right = 0;
        stereo = true;
        return -1;
    }
    uint32_t packed = 0;
    const int32_t result = mixer.getVolume(packed);
    left = ToVolumeScale(static_cast<int32_t>(packed & 0xFFFFu));
    right = ToVolumeScale(static_cast<int32_t>(packed >> 16));
    stereo = twoChannels;
    // With one channel the high half is ignored.
    if (!twoChannels)
        right = left;
    return result;
}

int32_t SetWaveVolume(int32_t left, int32_t right)
{
    const auto word = [](int32_t volume) { return static_cast<uint32_t>(ToDeviceScale(volume)) & 0xFFFFu; };
    return Mixer::instance().setVolume(word(left) | (word(right) << 16));
}

int32_t ToVolumeScale(int32_t deviceValue)
{
    // One step is 257 device units, so 32768 gives 128.
    return modMath::RoundHalfEven(static_cast<double>(deviceValue) * 255.0 / 65535.0);
}

void Balance(int32_t volume, int32_t& left, int32_t& right)
{
    // Taken before either channel changes; the louder one gets the volume. Left 100, right 200 and
    // volume 50 give 25 and 50.
    const double ratio = right == 0 ? 1.0 : static_cast<double>(left) / static_cast<double>(right);
    if (right > left) {
        right = volume;
        left = modMath::RoundHalfEven(volume * ratio);
    } else if (left > right) {
        left = volume;
        right = modMath::RoundHalfEven(volume / ratio);
    } else {
        left = volume;
        right = volume;
    }
}

} // namespace modSound
