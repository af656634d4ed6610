/*
 * Ties a vertical slider to the wave output volume and a check box to the mixer's mute switch. The
 * slider counts from the top, so volume and position are each MaxVolume less the other. Device
 * values come in through initVolume and showEvent; the user's moves go out through userMoved,
 * which ends with VolumeChanged. arrange() places the controls again after a resize or a call of
 * setShowMute.
 */
#include "player/ucMasterVolume.h"

#include "core/ErrorBranches.h"
#include "core/ModMixerAPI.h"
#include "core/PropertyBag.h"
#include "core/Twips.h"
#include "core/modSound.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>
#include <cmath>

using Twips::toPixels;

ucMasterVolume::ucMasterVolume(QWidget* parent) : QWidget(parent)
{
    sldMasterVolume = new QSlider(Qt::Vertical, this);
    sldMasterVolume->setObjectName(QStringLiteral("sldMasterVolume"));
    sldMasterVolume->move(0, 0);
    sldMasterVolume->setRange(0, modSound::MaxVolume());
    sldMasterVolume->setTickInterval(static_cast<int>(std::lround(modSound::MaxVolume() / 8.0)));
    sldMasterVolume->setTickPosition(QSlider::TicksBothSides);
    // Position 0 is at the top, and keys move the way the picture does.
    sldMasterVolume->setInvertedAppearance(true);
    sldMasterVolume->setInvertedControls(true);
    sldMasterVolume->setToolTip(QStringLiteral("Volume"));
    // Only the user's actions: programmatic moves (initVolume) must not write the volume back.
    connect(sldMasterVolume, &QSlider::actionTriggered, this, [this] { userMoved(); });

    chkMute = new QCheckBox(this);
    chkMute->setObjectName(QStringLiteral("chkMute"));
    chkMute->setAccessibleName(QStringLiteral("Mute"));
    connect(chkMute, &QCheckBox::toggled, this, &ucMasterVolume::muteToggled);

    lblMute = new QLabel(QStringLiteral("Mute"), this);
    lblMute->setObjectName(QStringLiteral("lblMute"));
    lblMute->setTextFormat(Qt::PlainText);
    lblMute->installEventFilter(this);

    resize(toPixels(1305), toPixels(2445));
    setShowMute(true);
    initVolume();
}

void ucMasterVolume::initVolume()
{
    logAndReturn(QStringLiteral("ucMasterVolume::initVolume"), m_error, [this] {
        if (modSound::WaveOutDeviceCount() == 0) {
            sldMasterVolume->setEnabled(false);
            return;
        }
        sldMasterVolume->setEnabled(true);
        bool stereo = true;
        int32_t left = 0;
        int32_t right = 0;
        modSound::GetWaveVolume(stereo, left, right);
        const QSignalBlocker quiet(sldMasterVolume);
        // Left 200 and right 120 put the slider at 255 - 200 = 55.
        sldMasterVolume->setValue(modSound::MaxVolume() - std::max(left, right));
    });
}

int32_t ucMasterVolume::VolumeValue() const
{
    return modSound::MaxVolume() - sldMasterVolume->value();
}

bool ucMasterVolume::showMute() const
{
    // Hidden only by setShowMute, whether or not the control itself is on screen.
    return !lblMute->isHidden();
}

void ucMasterVolume::setShowMute(bool show)
{
    // Both are switched together, because showMute() asks only the label, and before arrange(),
    // which uses that answer to size the slider.
    chkMute->setVisible(show);
    lblMute->setVisible(show);
    arrange();
}

void ucMasterVolume::ReadProperties(const PropertyBag& bag)
{
    setShowMute(bag.ReadProperty(QStringLiteral("sm"), true).toBool());
}

void ucMasterVolume::WriteProperties(PropertyBag& bag) const
{
    bag.WriteProperty(QStringLiteral("sm"), showMute(), true);
}

void ucMasterVolume::userMoved()
{
    logAndReturn(QStringLiteral("ucMasterVolume::sldMasterVolume_Scroll"), m_error, [this] {
        // Read before the slider has taken the new position as its value.
        const int32_t volume = modSound::MaxVolume() - sldMasterVolume->sliderPosition();
        bool stereo = true;
        int32_t left = 0;
        int32_t right = 0;
        // The current levels are fetched first because Balance takes them together with the new
        // volume; the pair it leaves is then written to the device.
        modSound::GetWaveVolume(stereo, left, right);
        modSound::Balance(volume, left, right);
        modSound::SetWaveVolume(left, right);
        emit VolumeChanged(volume);
    });
}

// Runs on any change of the box, also one made by showEvent or the label, so a changed state read
// from the mixer is written back to it.
void ucMasterVolume::muteToggled(bool mute)
{
    ModMixerAPI::SetMasterMute(mute);
    chkMute->setEnabled(true);
}

void ucMasterVolume::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A spontaneous event comes from the window system, such as a restored window; it is tested
    // first, so InitMixer is not called for it.
    if (event->spontaneous() || !ModMixerAPI::InitMixer())
        return;
    bool muted = false;
    if (ModMixerAPI::GetMasterMute(muted))
        chkMute->setChecked(muted);
    else
        chkMute->setEnabled(false);
}

void ucMasterVolume::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

bool ucMasterVolume::eventFilter(QObject* watched, QEvent* event)
{
    // The label toggles the box even while the box is disabled.
    if (watched == lblMute && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Flipping the state emits toggled, so muteToggled passes it to the mixer.
        chkMute->setChecked(!chkMute->isChecked());
        chkMute->setEnabled(true);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ucMasterVolume::arrange()
{
    if (height() <= 0)
        return;
    // The width never depends on the current one. The resize at the end can bring control back
    // here, but that pass finds the width right and stops.
    const int sliderWidth = std::max(toPixels(855), chkMute->sizeHint().width() + lblMute->sizeHint().width());
    const QSize box = chkMute->sizeHint();
    // With 15 twips to a pixel, a height of 163 and a box of 20 give 163 - 20 - 4 = 139. The
    // slider ends a little above that, or takes the full height when the mute row is hidden.
    const int boxTop = height() - box.height() - toPixels(60);
    chkMute->setGeometry(toPixels(20), boxTop, box.width(), box.height());
    lblMute->setGeometry(chkMute->geometry().right() + 1, boxTop, lblMute->sizeHint().width(), box.height());
    const int sliderHeight = showMute() ? boxTop - toPixels(20) : height();
    sldMasterVolume->setGeometry(0, 0, sliderWidth, std::max(sliderHeight, 0));
    if (width() != sliderWidth)
        resize(sliderWidth, height());
}
