#pragma once

#include <cstdint>

// The output device's volume on the scale 0..255 the volume control shows. The device scale is 0..65535;
// a device value d reads as d * 255 / 65535 rounded, a volume value v writes as v * 257.
namespace modSound {

int32_t WaveOutDeviceCount();
// Reads the volume of the output device. -1 when its capabilities cannot be read (values 0, stereo true),
// else the device's answer (0 on success). A one-channel device reads right = left and stereo false.
int32_t GetWaveVolume(bool& stereo, int32_t& left, int32_t& right);
// Writes both channels (volume scale); the device's answer, 0 on success.
int32_t SetWaveVolume(int32_t left, int32_t right);

constexpr int32_t MaxVolume()
{
    return 255;
}
constexpr int32_t MinVolume()
{
    return 0;
}
// Rounded to the nearest, halves to the even number.
int32_t ToVolumeScale(int32_t deviceValue);
constexpr int32_t ToDeviceScale(int32_t volumeValue)
{
    return volumeValue * 257;
}

// A new volume for the louder channel, the other keeping its share: the ratio left / right (1 when right
// is 0) carries over, rounded to the nearest with halves to even; equal channels both take the volume.
void Balance(int32_t volume, int32_t& left, int32_t& right);

} // namespace modSound
