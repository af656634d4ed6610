#pragma once

#include <cstdint>

// The player's message protocol: query codes (sent, answered), command ids (posted) and the close message.
// Links carry these numbers; what the player does with them is the link's business.
namespace cordwell::msg {

constexpr std::int32_t Query = 1024;  // WM_USER: wParam = data, lParam = query code
constexpr std::int32_t Command = 273; // WM_COMMAND: wParam = command id
constexpr std::int32_t Close = 16;    // WM_CLOSE

// Query codes.
constexpr std::int32_t ClearPlaylist = 101;
constexpr std::int32_t IsPlaying = 104;  // 1 playing, 3 paused, 0 stopped
constexpr std::int32_t OutputTime = 105; // wParam 0: position in ms; 1: track length in s
constexpr std::int32_t JumpToTime = 106; // wParam: position in ms
constexpr std::int32_t SetVolume = 122;  // wParam: 0..255
constexpr std::int32_t PlaylistLength = 124;
constexpr std::int32_t PlaylistPosition = 125;
constexpr std::int32_t TrackInfo = 126; // wParam 0: sampling rate; 1: bit rate

// Command ids.
constexpr std::int32_t Preferences = 40012;
constexpr std::int32_t OpenFileDialog = 40029;
constexpr std::int32_t AboutDialog = 40041;
constexpr std::int32_t PopUpMenu = 40043;
constexpr std::int32_t Play = 40045;
constexpr std::int32_t Pause = 40046;
constexpr std::int32_t Stop = 40047;
constexpr std::int32_t Forward = 40060;
constexpr std::int32_t Rewind = 40061;
constexpr std::int32_t TagEditorDialog = 40188;
constexpr std::int32_t JumpToTimeDialog = 40193;
constexpr std::int32_t JumpToFileDialog = 40194;

} // namespace cordwell::msg
