/*
 * Checks the volume arithmetic of modSound, the mute switch reached through ModMixerAPI and the
 * value conversion of modMixer. The Sound fixture installs a MemoryMixer as the Mixer instance, so
 * a test sets up a device through fields such as packed, stereo or muted and then looks at what
 * was written to it. The scale, balance and control tests are tables of worked cases that fix the
 * rounding, mainly halves to even and dropped remainders.
 */
#include "core/ModMixerAPI.h"
#include "core/modMixer.h"
#include "core/modSound.h"

#include <gtest/gtest.h>
#include <platform/MemoryMixer.h>

namespace {

class Sound : public ::testing::Test {
protected:
    void SetUp() override { Mixer::setInstance(&mixer); }
    // The mixer is a member of the fixture and dies with it, so the pointer has to be cleared
    // before a later test could reach it.
    void TearDown() override { Mixer::setInstance(nullptr); }

    // The left channel takes the low 16 bits and the right the high 16: packed(514, 65535) is
    // 0xFFFF0202. Both must lie in 0 to 65535, or the left would spill into the right.
    static uint32_t packed(int32_t left, int32_t right)
    {
        return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
    }

    MemoryMixer mixer;
};

TEST_F(Sound, ScalesBetweenDeviceAndVolume)
{
    const struct {
        // One volume step is 257 device steps, as 255 * 257 = 65535. 128 / 257 lies just below a
        // half and gives 0, 129 / 257 just above and gives 1.
        int32_t device, volume;
    } toVolume[] = {{65535, 255}, {32768, 128}, {0, 0}, {257, 1}, {514, 2}, {128, 0}, {129, 1}};
    for (const auto& c : toVolume)
        EXPECT_EQ(modSound::ToVolumeScale(c.device), c.volume) << c.device;
    EXPECT_EQ(modSound::ToDeviceScale(255), 65535);
    EXPECT_EQ(modSound::ToDeviceScale(0), 0);
    // 128 * 257 = 32896, while 32768 also reads as 128, so writing back a volume just read may
    // shift the device value.
    EXPECT_EQ(modSound::ToDeviceScale(128), 32896);
}

TEST_F(Sound, TheLouderChannelTakesTheVolumeAndTheOtherKeepsItsShare)
{
    const struct {
        // The louder side becomes the volume, the other volume * quieter / louder. The sides
        // differ at silence: a silent left stays 0, a silent right takes the volume.
        int32_t left, right, volume, newLeft, newRight;
    } cases[] = {
        {255, 128, 128, 128, 64},                          // 255/128 of 128 is 64.25
        {0, 255, 77, 0, 77},      {255, 0, 100, 100, 100}, // a silent right channel is not kept
        {1, 2, 5, 2, 5},                                   // 2.5 rounds to the even 2
        {3, 2, 5, 5, 3},                                   // 3.33 rounds down
        {2, 2, 9, 9, 9},          {5, 2, 3, 3, 1},         // 1.2
        {7, 2, 5, 5, 1},                                   // 1.43
        {6, 4, 3, 3, 2},                                   // 2.0
        {3, 6, 5, 2, 5},                                   // 2.5 rounds to the even 2, never 3
        {6, 4, 9, 9, 6},                                   // 6.0
        {2, 3, 7, 5, 7},                                   // 4.67
        {2, 6, 3, 1, 3},                                   // 1.0
        {1, 6, 3, 0, 3},                                   // 0.5 rounds to the even 0
    };
    for (const auto& c : cases) {
        // Balance changes both channels in place, so it works on copies of the constant table row.
        int32_t left = c.left;
        int32_t right = c.right;
        modSound::Balance(c.volume, left, right);
        EXPECT_EQ(left, c.newLeft) << c.left << "/" << c.right << " to " << c.volume;
        EXPECT_EQ(right, c.newRight) << c.left << "/" << c.right << " to " << c.volume;
    }
}

TEST_F(Sound, ReadsAndWritesPackedChannelsOnTheDeviceScale)
{
    mixer.packed = packed(65535, 32768);
    bool stereo = false;
    // -1 is no possible volume, so an output that was not written would show.
    int32_t left = -1;
    int32_t right = -1;
    EXPECT_EQ(modSound::GetWaveVolume(stereo, left, right), 0);
    EXPECT_TRUE(stereo);
    EXPECT_EQ(left, 255);
    EXPECT_EQ(right, 128);
    EXPECT_EQ(modSound::SetWaveVolume(128, 64), 0);
    ASSERT_EQ(mixer.volumeWrites.size(), 1u);
    // The writes use the same factor: 128 * 257 = 32896 and 64 * 257 = 16448.
    EXPECT_EQ(mixer.volumeWrites[0], packed(32896, 16448));
}

TEST_F(Sound, AOneChannelDeviceReadsTheRightAsTheLeft)
{
    mixer.stereo = false;
    // The high word holds 65535, which would read as 255 if it were used; both channels must come
    // from 514 / 257 = 2.
    mixer.packed = packed(514, 65535);
    bool stereo = true;
    int32_t left = -1;
    int32_t right = -1;
    modSound::GetWaveVolume(stereo, left, right);
    EXPECT_FALSE(stereo);
    EXPECT_EQ(left, 2);
    EXPECT_EQ(right, 2);
}

TEST_F(Sound, UnreadableCapabilitiesGiveMinusOneSilenceAndStereo)
{
    mixer.capsReadable = false;
    // The outputs start with values other than the expected ones, so the failing call has to set
    // them itself.
    bool stereo = false;
    int32_t left = -1;
    int32_t right = -1;
    EXPECT_EQ(modSound::GetWaveVolume(stereo, left, right), -1);
    EXPECT_TRUE(stereo);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

TEST_F(Sound, TheMuteSwitchIsReachedOnlyThroughAPresentMixerThatHasOne)
{
    bool muted = false;
    mixer.muted = true;
    EXPECT_TRUE(ModMixerAPI::InitMixer());
    EXPECT_TRUE(ModMixerAPI::GetMasterMute(muted));
    EXPECT_TRUE(muted);
    EXPECT_TRUE(ModMixerAPI::SetMasterMute(false));
    EXPECT_FALSE(mixer.muted);

    // Without a mute control the mixer still initialises; only the two mute calls report failure.
    mixer.muteFound = false;
    EXPECT_TRUE(ModMixerAPI::InitMixer());
    EXPECT_FALSE(ModMixerAPI::GetMasterMute(muted));
    EXPECT_FALSE(ModMixerAPI::SetMasterMute(true));

    mixer.muteFound = true;
    mixer.mixers = 0;
    EXPECT_FALSE(ModMixerAPI::MixerPresent());
    EXPECT_FALSE(ModMixerAPI::InitMixer());
    EXPECT_FALSE(ModMixerAPI::SetMasterMute(true));
    // Of three attempts to set the switch only the first reached the device; the two refused ones
    // left no write.
    EXPECT_EQ(mixer.muteWrites, std::vector<bool>{false});
}

TEST(MixerControlValues, AboveAMaximumOf100ValuesArePercentagesAndLimitedToTheRange)
{
    using modMixer::MixerControl;
    // Above a maximum of 100 a value is multiplied by the whole part of maximum / 100: 65535 / 100
    // gives 655, and 50 * 655 = 32750. The result is then held to the range, so 150 * 655 = 98250
    // becomes 65535.
    const struct {
        MixerControl control;
        int32_t value, written;
    } toWrite[] = {
        {{0, 65535}, 50, 32750},  // 655 whole hundredths
        {{0, 65535}, 100, 65500}, // the dropped remainder never reaches the maximum
        {{0, 65535}, 150, 65535}, {{0, 65535}, -5, 0}, {{0, 100}, 50, 50}, // up to 100 the value itself
        {{0, 100}, 101, 100},     {{0, 1}, 1, 1},                          // the mute switch
        {{0, 1}, 2, 1},           {{10, 1000}, 0, 10},
    };
    for (const auto& c : toWrite)
        EXPECT_EQ(modMixer::SetControlValue(c.control, c.value), c.written)
            << c.control.Minimum << ".." << c.control.Maximum << " " << c.value;

    // Here the percentage of the maximum is rounded and the minimum taken off: 500 of 1000 is 50,
    // less 10 is 40. A written 32750 is 49.97 percent and so reads as 50 again.
    const struct {
        MixerControl control;
        int32_t device, value;
    } toRead[] = {
        {{0, 65535}, 32768, 50}, {{0, 65535}, 65535, 100}, {{0, 1}, 1, 1},
        {{0, 100}, 77, 77},      {{10, 1000}, 500, 40}, // the minimum comes off the percentage
        {{0, 200}, 1, 0},                               // 0.5: halves to even
        {{0, 200}, 3, 2},                               // 1.5
    };
    for (const auto& c : toRead)
        EXPECT_EQ(modMixer::GetControlValue(c.control, c.device), c.value)
            << c.control.Minimum << ".." << c.control.Maximum << " " << c.device;
}

} // namespace
