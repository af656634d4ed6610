#include "cordwell/API.h"

#include "Id3v1Block.h"
#include "cordwell/Messages.h"
#include "cordwell/MpvLink.h"

#include <QFileInfo>

#include <utility>

namespace cordwell {

namespace {

QString& processPlayerName()
{
    static QString name;
    return name;
}

bool& processLinkMade()
{
    static bool made = false;
    return made;
}

// One player link for the whole process, so that the start guard holds across every API instance.
std::shared_ptr<PlayerLink> processLink()
{
    static const auto link = [] {
        MpvLink::Options options;
        options.name = processPlayerName();
        processLinkMade() = true;
        return std::make_shared<MpvLink>(options);
    }();
    return link;
}

QString field(const QString& path, int offset, int length, const QString& fallback)
{
    const auto block = detail::Id3v1Block::read(path);
    return block ? block->text(offset, length) : fallback;
}

} // namespace

API::API() : m_link(processLink()) {}

API::API(std::shared_ptr<PlayerLink> link) : m_link(link ? std::move(link) : processLink()) {}

QString API::GetAlbum(const QString& MP3Datei) const
{
    return field(MP3Datei, 63, 30, QStringLiteral("Unbekanntes Album"));
}

QString API::GetBand(const QString& MP3Datei) const
{
    return field(MP3Datei, 33, 30, QStringLiteral("Unbekannter Künstler"));
}

QString API::GetComment(const QString& MP3Datei) const
{
    // All 30 bytes, also when the last two hold a track number.
    return field(MP3Datei, 97, 30, QStringLiteral("Es steht kein Kommentar zur Verfügung."));
}

QString API::GetSongGenre(const QString& MP3Datei) const
{
    const auto block = detail::Id3v1Block::read(MP3Datei);
    return block ? block->genre() : QStringLiteral("Kein Genre");
}

QString API::GetSongYear(const QString& MP3Datei) const
{
    return field(MP3Datei, 93, 4, QStringLiteral("Nicht angegeben"));
}

QString API::GetSongName(const QString& MP3Datei) const
{
    const QString fallback = QStringLiteral("Unbekannter Song");
    try {
        return field(MP3Datei, 3, 30, fallback);
    } catch (const Error&) {
        // The title alone passes over a file it cannot read.
        return fallback;
    }
}

void API::ensurePlayer(bool retry)
{
    if (!m_link->exists())
        start(retry);
}

// Only called once no player was found: each further look would be another connect attempt.
void API::start(bool retry)
{
    const QString program = CordwellPfad();
    if (program.size() >= 2)
        m_link->launch(program, retry);
    HideCordwell();
}

bool API::command(std::int32_t id, bool retry)
{
    ensurePlayer(retry);
    return m_link->post(id);
}

std::int32_t API::query(std::int32_t wParam, std::int32_t code)
{
    ensurePlayer();
    return m_link->send(wParam, code);
}

bool API::AboutCordwellDLG()
{
    return command(msg::AboutDialog);
}

std::int32_t API::CurPos()
{
    return query(0, msg::OutputTime);
}

std::int32_t API::CLSPlayList()
{
    return query(0, msg::ClearPlaylist);
}

std::int32_t API::GetTrackSamples()
{
    return query(0, msg::TrackInfo);
}

std::int32_t API::GetTrackBits()
{
    return query(1, msg::TrackInfo);
}

std::int32_t API::GetPlayListLength()
{
    return query(0, msg::PlaylistLength);
}

std::int32_t API::GetCurPlayListTrack()
{
    return query(0, msg::PlaylistPosition);
}

bool API::FWDCordwell()
{
    return CordwellIsPlaying() == 1 && m_link->post(msg::Forward);
}

std::int32_t API::KillCordwell()
{
    if (!m_link->exists())
        return 0;
    return m_link->close() ? 1 : 0;
}

bool API::RWDCordwell()
{
    return CordwellIsPlaying() == 1 && m_link->post(msg::Rewind);
}

std::int32_t API::GetTrackLength()
{
    return query(1, msg::OutputTime);
}

bool API::GoToTime(std::int32_t Zeit)
{
    // In 64 bits: a length above 2147483 s would overflow the milliseconds.
    if (std::int64_t{Zeit} > std::int64_t{GetTrackLength()} * 1000)
        return false;
    query(Zeit, msg::JumpToTime);
    return true;
}

bool API::HideCordwell()
{
    m_link->hide();
    return false;
}

std::int16_t API::CordwellIsPlaying()
{
    return static_cast<std::int16_t>(query(0, msg::IsPlaying));
}

std::int16_t API::CordwellIsPlayingOrStart(std::int16_t Level, bool* started)
{
    *started = false;
    if (m_link->exists())
        return static_cast<std::int16_t>(m_link->send(0, msg::IsPlaying));
    const QString program = CordwellPfad();
    if (program.size() >= 2) {
        m_link->launchUnawaited(program, Level);
        *started = true;
    }
    HideCordwell();
    return 0;
}

bool API::CordwellAnswers() const
{
    return m_link->answering();
}

bool API::PopUpKntMenu()
{
    return command(msg::PopUpMenu);
}

bool API::OpenTagEditorDLG()
{
    return command(msg::TagEditorDialog);
}

bool API::FileOpenDLG()
{
    CLSPlayList();
    return m_link->post(msg::OpenFileDialog);
}

bool API::PauseCordwellPlay()
{
    switch (CordwellIsPlaying()) {
    case 1:
        return m_link->post(msg::Pause);
    case 0:
        // A player that is not answering reads as stopped but may be playing: it pauses when it goes on.
        return m_link->answering() || m_link->post(msg::Pause);
    case 3:
        return true;
    default:
        return false;
    }
}

void API::LoadFile(const QString& MpegDatei)
{
    // Loading and playing are what a user asks for: they start a player even soon after a failed start.
    ensurePlayer(true);
    // The player resolves a relative name against its own folder, so it only ever gets absolute ones.
    const QString path = MpegDatei.isEmpty() ? QString() : QFileInfo(MpegDatei).absoluteFilePath();
    const auto refused = [&path](const QString& what) {
        return Error(Error::PlayerRefused, QStringLiteral("Cordwell.API"), what.arg(path));
    };
    // Added to a playlist that was not emptied, the file would not be the one that plays.
    if (CLSPlayList() == 0)
        throw refused(QStringLiteral("The player did not empty its playlist for the file \"%1\"."));
    // Returns only once the player has the file, so a following play plays it.
    if (!m_link->addFile(path))
        throw refused(QStringLiteral("The player did not take the file \"%1\"."));
    m_link->post(msg::Stop);
}

bool API::SetVolume(std::int16_t Level)
{
    return query(Level, msg::SetVolume) != 0;
}

bool API::ShowCordwell()
{
    m_link->show();
    return false;
}

bool API::JumpToTimeDLG()
{
    return command(msg::JumpToTimeDialog);
}

bool API::PrefCordwellDLG()
{
    return command(msg::Preferences);
}

bool API::JupToFileDLG()
{
    return command(msg::JumpToFileDialog);
}

bool API::StartCordwell()
{
    if (!m_link->exists())
        start(true);
    else
        HideCordwell();
    return true;
}

bool API::StopCordwellPlay()
{
    return command(msg::Stop);
}

bool API::StartCordwellPlay()
{
    return command(msg::Play, true);
}

QString API::CordwellPfad()
{
    return m_link->programPath();
}

bool nameProcessPlayer(const QString& name)
{
    if (processLinkMade())
        return false;
    processPlayerName() = name;
    return true;
}

API& api()
{
    static API instance;
    return instance;
}

} // namespace cordwell
