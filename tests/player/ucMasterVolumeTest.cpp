/*
 * Exercises a volume slider with a mute box against a mixer held in memory, which records what is
 * written to it, so that reading the volume can be told from changing it. The mixer is one
 * instance for the whole process: the fixture installs the fake before a control is made and takes
 * it out afterwards. The slider stands upside down, with position 0 as the loudest, so the volume
 * is 255 minus the position. A user's move must write and signal, while a move by the program must
 * do neither.
 */
#include "player/ucMasterVolume.h"

#include "core/PropertyBag.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>
#include <platform/AlsaMixer.h>
#include <platform/MemoryMixer.h>

namespace {

uint32_t packed(int32_t left, int32_t right)
{
    // The left channel fills the low 16 bits and the right one the high 16. Both must lie in 0 to
    // 65535, or the left would spill into the right.
    return static_cast<uint32_t>(left) | (static_cast<uint32_t>(right) << 16);
}

class MasterVolume : public ::testing::Test {
protected:
    void SetUp() override { Mixer::setInstance(&mixer); }
    // The installed pointer refers to a member of this fixture, so it is withdrawn before the
    // fixture goes.
    void TearDown() override { Mixer::setInstance(nullptr); }

    // Made after the fake is set up, as the page makes it after the mixer exists.
    std::unique_ptr<ucMasterVolume> make()
    {
        // The three child pointers follow the newest control and are valid as long as that control
        // lives.
        auto control = std::make_unique<ucMasterVolume>();
        slider = control->findChild<QSlider*>(QStringLiteral("sldMasterVolume"));
        box = control->findChild<QCheckBox*>(QStringLiteral("chkMute"));
        label = control->findChild<QLabel*>(QStringLiteral("lblMute"));
        return control;
    }
    // A move as a drag makes it: the slider reports the action for the new position.
    void userMovesTo(int position) { slider->setSliderPosition(position); }

    MemoryMixer mixer;
    QSlider* slider = nullptr;
    QCheckBox* box = nullptr;
    QLabel* label = nullptr;
};

TEST_F(MasterVolume, ShowsTheLouderChannelWithTheTopLoud)
{
    // The right channel is the louder: 65535 / 257 = 255, which puts the slider at position 0.
    mixer.packed = packed(32768, 65535);
    auto control = make();
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(control->VolumeValue(), 255);
    EXPECT_TRUE(slider->invertedAppearance());
    EXPECT_EQ(slider->orientation(), Qt::Vertical);
    EXPECT_EQ(slider->maximum(), 255);
    EXPECT_EQ(slider->tickInterval(), 32);
    // 16448 / 257 = 64, so one step of the volume is worth 257 in the mixer.
    mixer.packed = packed(16448, 0);
    control->initVolume();
    EXPECT_EQ(control->VolumeValue(), 64);
    EXPECT_TRUE(mixer.volumeWrites.empty());
}

TEST_F(MasterVolume, AUserMoveKeepsTheBalanceAndIsHandedOn)
{
    // The louder channel takes the new volume times 257 and the other keeps its share. Position
    // 127 is volume 128: 128 * 257 = 32896, and half the volume gives 16448. A silent left channel
    // stays silent, but with a silent right one both channels are written alike.
    const struct {
        int32_t left, right, position;
        uint32_t written;
    } cases[] = {
        {65535, 32768, 127, packed(32896, 16448)},
        {0, 65535, 155, packed(0, 100 * 257)},
        {65535, 0, 155, packed(25700, 25700)},
        {257, 514, 250, packed(514, 1285)}, // volume 5 at 1 : 2 gives 2.5, which rounds to 2
    };
    for (const auto& c : cases) {
        mixer.packed = packed(c.left, c.right);
        mixer.volumeWrites.clear();
        auto control = make();
        QSignalSpy changed(control.get(), &ucMasterVolume::VolumeChanged);
        userMovesTo(c.position);
        ASSERT_EQ(mixer.volumeWrites.size(), 1u) << c.left << "/" << c.right;
        EXPECT_EQ(mixer.volumeWrites[0], c.written) << c.left << "/" << c.right;
        ASSERT_EQ(changed.size(), 1);
        // The signal carries the volume and not the slider position: position 127 is announced as
        // 128.
        EXPECT_EQ(changed.at(0).at(0).toInt(), 255 - c.position);
    }
}

TEST_F(MasterVolume, AOneChannelDeviceWritesBothChannelsAlike)
{
    mixer.stereo = false;
    mixer.packed = packed(65535, 0);
    auto control = make();
    // Position 55 is volume 200. The right half of the mixer's value is 0 here, and it still
    // receives the same 200 * 257 as the left.
    userMovesTo(55);
    ASSERT_EQ(mixer.volumeWrites.size(), 1u);
    EXPECT_EQ(mixer.volumeWrites[0], packed(200 * 257, 200 * 257));
}

TEST_F(MasterVolume, ProgrammaticMovesAreNoUserMoves)
{
    auto control = make();
    QSignalSpy changed(control.get(), &ucMasterVolume::VolumeChanged);
    mixer.packed = packed(1000, 1000);
    control->initVolume();
    // setValue changes the slider without reporting an action, and the action is what marks a move
    // as the user's.
    slider->setValue(100);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(mixer.volumeWrites.empty());
}

TEST_F(MasterVolume, WithoutADeviceTheSliderIsDisabledAndWritesNothing)
{
    // The device count is set before the control is made, because the slider is expected to be
    // disabled right after construction.
    mixer.devices = 0;
    auto control = make();
    EXPECT_FALSE(slider->isEnabled());
    QTest::keyClick(slider, Qt::Key_Down);
    EXPECT_TRUE(mixer.volumeWrites.empty());
}

TEST_F(MasterVolume, ShowingReadsTheMuteAndAMissingSwitchDisablesTheBox)
{
    mixer.muted = true;
    auto control = make();
    control->show();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());

    mixer.muteFound = false;
    // From here on box and label belong to the second control; the first one is still alive but no
    // longer looked at.
    auto other = make();
    other->show();
    EXPECT_FALSE(box->isEnabled());
    // The label ticks and enables the box, and nothing reaches a mixer without the switch.
    const size_t writes = mixer.muteWrites.size();
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(mixer.muteWrites.size(), writes);
}

TEST_F(MasterVolume, TickingWritesTheSwitchOnlyWhenAMixerIsThere)
{
    auto control = make();
    control->show();
    box->click();
    EXPECT_EQ(mixer.muteWrites, std::vector<bool>{true});
    EXPECT_TRUE(mixer.muted);

    // The box itself still toggles, but the mixer keeps the earlier true and no second write is
    // recorded.
    mixer.mixers = 0;
    box->click();
    EXPECT_EQ(mixer.muteWrites, std::vector<bool>{true});
    EXPECT_TRUE(mixer.muted);
}

TEST_F(MasterVolume, WithoutTheMuteTheSliderTakesTheWholeHeight)
{
    auto control = make();
    // A child of a hidden control is never visible in Qt, so this must be the setting and not the
    // box's visibility.
    EXPECT_TRUE(control->showMute()) << "before the control is on screen";
    control->show();
    EXPECT_TRUE(control->showMute());
    EXPECT_LT(slider->height(), control->height());
    control->setShowMute(false);
    EXPECT_FALSE(control->showMute());
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(slider->height(), control->height());
    EXPECT_EQ(control->width(), slider->width());
}

// The mute box's showing survives the control's property bag, through its contents as bytes; shown is the
// default and is not stored.
TEST_F(MasterVolume, ShowingTheMuteBoxIsSavedAndReadBack)
{
    for (const bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        auto saved = make();
        saved->setShowMute(shown);
        PropertyBag bag;
        saved->WriteProperties(bag);
        // The second argument is what an absent entry returns, so the text "not stored" proves
        // that the default was left out.
        EXPECT_EQ(bag.ReadProperty(QStringLiteral("sm"), QStringLiteral("not stored")),
                  shown ? QVariant(QStringLiteral("not stored")) : QVariant(false));
        PropertyBag carried;
        carried.setContents(bag.Contents());

        auto restored = make();
        // Starts from the opposite setting, so that the value found afterwards must come from the
        // bag.
        restored->setShowMute(!shown);
        restored->ReadProperties(carried);
        EXPECT_EQ(restored->showMute(), shown);
        restored->show();
        EXPECT_EQ(box->isVisible(), shown);
        EXPECT_EQ(label->isVisible(), shown);
        // The slider fills the whole height exactly when the mute box is hidden.
        EXPECT_EQ(slider->height() == restored->height(), !shown);
    }
    // An empty bag is the default: the box shows.
    auto control = make();
    control->setShowMute(false);
    control->ReadProperties(PropertyBag());
    EXPECT_TRUE(control->showMute());
}

TEST(MasterVolumeWithoutSoundCard, TheSliderIsDisabled)
{
    // Card 99 stands for a machine without a sound device. The mixer is declared before the
    // control and therefore outlives it.
    AlsaMixer none(QByteArrayLiteral("hw:99"));
    Mixer::setInstance(&none);
    ucMasterVolume control;
    control.show();
    Mixer::setInstance(nullptr);
    EXPECT_FALSE(control.findChild<QSlider*>(QStringLiteral("sldMasterVolume"))->isEnabled());
}

} // namespace
