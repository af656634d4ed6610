/*
 * Reads and sets playback volume and mute of one ALSA device. Each call opens its own Session,
 * picks an element, does its work and closes the device again, so no handle is kept between calls
 * and a device that appears or goes is noticed at the next one. Volumes travel as two 16-bit words
 * in one number, left in the low half and right in the high half, scaled to the element's raw
 * range. A device without a usable element makes the calls report failure, or a count of 0.
 */
#include "platform/AlsaMixer.h"

#include <alsa/asoundlib.h>

#include <cmath>
#include <mutex>
#include <utility>

namespace {

// alsa-lib prints a page of complaints when no card is there; that case is an answer here, not a fault.
void quiet(const char*, int, const char*, int, const char*, ...) {}

// The handler is global to alsa-lib, so it is installed once per process however many mixers are
// created.
void silenceAlsa()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(quiet); });
}

// One opened device with its chosen element, closed at the end of the scope.
class Session {
public:
    // A failure at any step leaves the element null, which is what callers test; an opened handle
    // is still closed by the destructor.
    explicit Session(const QByteArray& device)
    {
        if (snd_mixer_open(&m_handle, 0) < 0) {
            m_handle = nullptr;
            return;
        }
        // The order matters: simple elements have to be registered before the load that fills the
        // list searched below.
        if (snd_mixer_attach(m_handle, device.constData()) < 0 ||
            snd_mixer_selem_register(m_handle, nullptr, nullptr) < 0 || snd_mixer_load(m_handle) < 0)
            return;
        // "Master" wins over "PCM"; failing both, the first active element with a playback volume
        // is taken.
        m_element = find("Master");
        if (!m_element)
            m_element = find("PCM");
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(m_handle); e && !m_element; e = snd_mixer_elem_next(e))
            if (snd_mixer_selem_is_active(e) && snd_mixer_selem_has_playback_volume(e))
                m_element = e;
    }
    ~Session()
    {
        if (m_handle)
            snd_mixer_close(m_handle);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Belongs to the mixer handle, so it must not be used after the Session ends.
    snd_mixer_elem_t* element() const { return m_element; }
    // Needs a non-null element, as does firstChannel; callers check that first.
    bool mono() const { return snd_mixer_selem_is_playback_mono(m_element); }
    snd_mixer_selem_channel_id_t firstChannel() const
    {
        return mono() ? SND_MIXER_SCHN_MONO : SND_MIXER_SCHN_FRONT_LEFT;
    }

private:
    snd_mixer_elem_t* find(const char* name) const
    {
        snd_mixer_selem_id_t* id = nullptr;
        // Allocated on the stack, so it vanishes on return and must not be freed.
        snd_mixer_selem_id_alloca(&id);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_elem_t* e = snd_mixer_find_selem(m_handle, id);
        return e && snd_mixer_selem_has_playback_volume(e) ? e : nullptr;
    }

    snd_mixer_t* m_handle = nullptr;
    snd_mixer_elem_t* m_element = nullptr;
};

// The element's raw range mapped linearly onto 0..65535, so the caller's scale is the same on every device.
uint32_t toWord(long raw, long low, long high)
{
    // An empty range would divide by zero below.
    if (high <= low)
        return 0;
    // With a range of 0 to 87, raw 44 becomes 33144, and fromWord turns 33144 back into 44.
    return static_cast<uint32_t>(
        std::lround(static_cast<double>(raw - low) * 65535.0 / static_cast<double>(high - low)));
}

long fromWord(uint32_t word, long low, long high)
{
    // The mask drops the upper half, so a packed volume can be passed whole to get its left side.
    return low + std::lround(static_cast<double>(word & 0xFFFFu) * static_cast<double>(high - low) / 65535.0);
}

constexpr int32_t Failed = 1;

} // namespace

AlsaMixer::AlsaMixer(QByteArray device) : m_device(std::move(device))
{
    silenceAlsa();
}

int32_t AlsaMixer::waveOutCount()
{
    return Session(m_device).element() ? 1 : 0;
}

bool AlsaMixer::caps(bool& stereo)
{
    const Session session(m_device);
    if (!session.element())
        return false;
    stereo = !session.mono();
    return true;
}

int32_t AlsaMixer::getVolume(uint32_t& packed)
{
    const Session session(m_device);
    snd_mixer_elem_t* e = session.element();
    long low = 0, high = 0, left = 0, right = 0;
    if (!e || snd_mixer_selem_get_playback_volume_range(e, &low, &high) < 0 ||
        snd_mixer_selem_get_playback_volume(e, session.firstChannel(), &left) < 0)
        return Failed;
    // A mono element reports its one level on both sides.
    right = left;
    if (!session.mono() && snd_mixer_selem_get_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, &right) < 0)
        return Failed;
    // Written on success alone. Full left with silent right gives 0x0000FFFF.
    packed = toWord(left, low, high) | (toWord(right, low, high) << 16);
    return 0;
}

int32_t AlsaMixer::setVolume(uint32_t packed)
{
    const Session session(m_device);
    snd_mixer_elem_t* e = session.element();
    long low = 0, high = 0;
    if (!e || snd_mixer_selem_get_playback_volume_range(e, &low, &high) < 0)
        return Failed;
    const long left = fromWord(packed, low, high);
    // Mono takes the left word and ignores the right one.
    if (session.mono())
        return snd_mixer_selem_set_playback_volume_all(e, left) < 0 ? Failed : 0;
    const long right = fromWord(packed >> 16, low, high);
    // The sides are set one after the other, so a failure on the right leaves the left already
    // changed.
    if (snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_LEFT, left) < 0 ||
        snd_mixer_selem_set_playback_volume(e, SND_MIXER_SCHN_FRONT_RIGHT, right) < 0)
        return Failed;
    return 0;
}

int32_t AlsaMixer::mixerCount()
{
    return waveOutCount();
}

bool AlsaMixer::openMixer()
{
    // A probe: the temporary Session closes the device at the end of this statement, and later
    // calls open it anew.
    return Session(m_device).element() != nullptr;
}

bool AlsaMixer::getMute(bool& muted)
{
    const Session session(m_device);
    snd_mixer_elem_t* e = session.element();
    int on = 1;
    // Without a playback switch there is no mute state to tell, and the caller's variable stays
    // untouched. The first channel answers for the whole element.
    if (!e || !snd_mixer_selem_has_playback_switch(e) ||
        snd_mixer_selem_get_playback_switch(e, session.firstChannel(), &on) < 0)
        return false;
    // ALSA's switch is "sound on".
    muted = on == 0;
    return true;
}

bool AlsaMixer::setMute(bool muted)
{
    const Session session(m_device);
    snd_mixer_elem_t* e = session.element();
    // Switches every channel together, so getMute's look at one channel agrees afterwards.
    return e && snd_mixer_selem_has_playback_switch(e) &&
           snd_mixer_selem_set_playback_switch_all(e, muted ? 0 : 1) >= 0;
}
