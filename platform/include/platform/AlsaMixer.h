#pragma once

#include "platform/Mixer.h"

#include <QByteArray>

// The ALSA simple mixer of one device ("default": on a desktop sound server its plugin, so the desktop's
// volume). The element is "Master", else "PCM", else the first with a playback volume; its playback switch
// is the mute. Every operation opens the device and closes it again. A device that does not open (no
// sound card) counts as none, without a word on stderr.
class AlsaMixer : public Mixer {
public:
    explicit AlsaMixer(QByteArray device = QByteArrayLiteral("default"));

    int32_t waveOutCount() override;
    bool caps(bool& stereo) override;
    int32_t getVolume(uint32_t& packed) override;
    int32_t setVolume(uint32_t packed) override;
    int32_t mixerCount() override;
    bool openMixer() override;
    bool getMute(bool& muted) override;
    bool setMute(bool muted) override;

private:
    QByteArray m_device;
};
