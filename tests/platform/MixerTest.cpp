/*
 * Checks that a mixer without a device fails quietly in each call, and that the program-wide mixer
 * can be replaced and put back. Quietness is measured by sending file descriptor 2 to a temporary
 * file while the calls run.
 */
#include <platform/AlsaMixer.h>
#include <platform/MemoryMixer.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

// What a piece of code writes to the process's stderr.
template <typename Fn> std::string stderrOf(Fn&& fn)
{
    // Text still buffered from before must go to the real stderr, not into the capture.
    std::fflush(stderr);
    FILE* capture = std::tmpfile();
    const int saved = ::dup(2);
    ::dup2(::fileno(capture), 2);
    fn();
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    std::string text;
    // Both descriptors share one file position, which stands behind the written text.
    std::rewind(capture);
    for (int c = std::fgetc(capture); c != EOF; c = std::fgetc(capture))
        text += static_cast<char>(c);
    std::fclose(capture);
    return text;
}

TEST(AlsaMixer, ADeviceThatDoesNotOpenIsNoDeviceAndSaysNothing)
{
    AlsaMixer mixer(QByteArrayLiteral("hw:99"));
    const std::string noise = stderrOf([&] {
        bool stereo = false;
        uint32_t packed = 0x12345678u;
        bool muted = true;
        EXPECT_EQ(mixer.waveOutCount(), 0);
        EXPECT_EQ(mixer.mixerCount(), 0);
        EXPECT_FALSE(mixer.caps(stereo));
        EXPECT_NE(mixer.getVolume(packed), 0);
        EXPECT_EQ(packed, 0x12345678u);
        EXPECT_NE(mixer.setVolume(0), 0);
        EXPECT_FALSE(mixer.openMixer());
        EXPECT_FALSE(mixer.getMute(muted));
        EXPECT_FALSE(mixer.setMute(true));
    });
    EXPECT_EQ(noise, "");
}

TEST(Mixer, TheProgramWideMixerIsTheInstalledOneUntilRemoved)
{
    MemoryMixer fake;
    Mixer::setInstance(&fake);
    EXPECT_EQ(&Mixer::instance(), &fake);
    // Must come before fake goes out of scope, or the program would keep a pointer to a dead
    // object.
    Mixer::setInstance(nullptr);
    EXPECT_NE(&Mixer::instance(), &fake);
}

} // namespace
