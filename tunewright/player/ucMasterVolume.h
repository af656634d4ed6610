#pragma once

#include "core/cError.h"

#include <QWidget>
#include <cstdint>

class PropertyBag;
class QCheckBox;
class QLabel;
class QSlider;

// The output volume as a vertical slider (top loud: position 0 is volume 255) and the mixer's mute switch
// as a check box with its label below it. Only the user's moves of the slider change the volume.
class ucMasterVolume : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool showMute READ showMute WRITE setShowMute)
public:
    explicit ucMasterVolume(QWidget* parent = nullptr);

    // Reads the device's volume into the slider: the louder channel. Without a device the slider is
    // disabled. Raises no VolumeChanged.
    void initVolume();
    static constexpr int32_t VolumeMax() { return 255; }
    static constexpr int32_t VolumeMin() { return 0; }
    // 255 less the slider's position.
    int32_t VolumeValue() const;
    bool showMute() const;
    void setShowMute(bool show);

    // showMute as saved ("sm", True when not stored).
    void ReadProperties(const PropertyBag& bag);
    void WriteProperties(PropertyBag& bag) const;

signals:
    // After each move of the slider by the user, with the new volume 0..255.
    void VolumeChanged(int Volume);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userMoved();
    void muteToggled(bool mute);
    void arrange();

    QSlider* sldMasterVolume = nullptr;
    QCheckBox* chkMute = nullptr;
    QLabel* lblMute = nullptr;
    cError m_error;
};
