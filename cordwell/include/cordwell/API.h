#pragma once

#include "cordwell/Error.h"
#include "cordwell/Export.h"
#include "cordwell/PlayerLink.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace cordwell {

// Remote control of the outside player, and a reader of a file's ID3v1 fields. Keeps no state of its
// own: every member asks the player (through the link) again. Failures are thrown as cordwell::Error.
class CORDWELL_EXPORT API {
public:
    // Over the process-wide mpv link.
    API();
    explicit API(std::shared_ptr<PlayerLink> link);

    // The ID3v1 fields of a file, or a default text when it has no tag. Blanks at both ends are removed;
    // zero bytes stay. A file that exists but cannot be read throws (GetSongName gives its default instead).
    QString GetAlbum(const QString& MP3Datei) const;
    QString GetBand(const QString& MP3Datei) const;
    QString GetComment(const QString& MP3Datei) const;
    QString GetSongGenre(const QString& MP3Datei) const;
    QString GetSongYear(const QString& MP3Datei) const;
    QString GetSongName(const QString& MP3Datei) const;

    // Members marked "ensures" start the player first when none answers (StartCordwell), but not again soon
    // after a start that failed; loading and playing start it all the same. Play counts once the file plays
    // with its audio output open: a file that cannot be read, or an output that cannot open, is an error.
    bool AboutCordwellDLG();            // ensures; the about dialog
    std::int32_t CurPos();              // ensures; position in ms
    std::int32_t CLSPlayList();         // ensures; empties the playlist; the player's reply
    std::int32_t GetTrackSamples();     // ensures; sampling rate of the current track
    std::int32_t GetTrackBits();        // ensures; bit rate of the current track
    std::int32_t GetPlayListLength();   // ensures; number of playlist entries
    std::int32_t GetCurPlayListTrack(); // ensures; current playlist position
    bool FWDCordwell();                 // ensures; forward, only while playing
    std::int32_t KillCordwell();        // closes a running player; 0 when none. Never starts one
    bool RWDCordwell();                 // ensures; rewind, only while playing
    std::int32_t GetTrackLength();      // ensures; length of the current track in s
    bool GoToTime(std::int32_t Zeit);   // jumps to Zeit ms; false (nothing sent) past the track's end
    bool HideCordwell();                // hides the player's windows; always false
    std::int16_t CordwellIsPlaying();   // ensures; 1 playing, 3 paused, 0 stopped
    bool PopUpKntMenu();                // ensures; the pop-up menu
    bool OpenTagEditorDLG();            // ensures; the player's tag editor dialog
    bool FileOpenDLG();                 // ensures; empties the playlist, then the open-file dialog
    // ensures; pauses while playing, or while the player is not answering; true with nothing sent otherwise
    bool PauseCordwellPlay();
    // False while the player counts as not answering (a query went unanswered and no answer has come since):
    // what the queries read then, 0 mostly, says nothing of its state. Never starts the player.
    bool CordwellAnswers() const;
    // As CordwellIsPlaying, but a player it has to start is not waited for: it answers 0, as a player just
    // started does, and starts at volume Level (0..255); *started tells whether it started one. The next
    // member that needs the player waits for it.
    std::int16_t CordwellIsPlayingOrStart(std::int16_t Level, bool* started);
    // the file becomes the only playlist entry, stopped; throws when the playlist was not emptied or the
    // player did not take the file
    void LoadFile(const QString& MpegDatei);
    bool SetVolume(std::int16_t Level); // ensures; volume 0..255; true when the player took it
    bool ShowCordwell();                // shows the player's windows; always false
    bool JumpToTimeDLG();               // ensures; the jump-to-time dialog
    bool PrefCordwellDLG();             // ensures; the preferences
    bool JupToFileDLG();                // ensures; the jump-to-file dialog
    bool StartCordwell();               // starts the player when none answers (also after a failure); true
    bool StopCordwellPlay();            // ensures; stop
    bool StartCordwellPlay();           // ensures; play; throws when the player gives the file up with an error
    QString CordwellPfad();             // the player program's path, "0" when there is none

private:
    void ensurePlayer(bool retry = false);
    void start(bool retry);
    bool command(std::int32_t id, bool retry = false);
    std::int32_t query(std::int32_t wParam, std::int32_t code);

    std::shared_ptr<PlayerLink> m_link;
};

// Names the process-wide player (its socket) before anything uses it: a program that runs once for each
// of its copies names it as it names that copy, so that no copy drives or quits another's player. False,
// and nothing changed, once the player is in use.
CORDWELL_EXPORT bool nameProcessPlayer(const QString& name);

// The one instance, made at the first call.
CORDWELL_EXPORT API& api();

} // namespace cordwell
