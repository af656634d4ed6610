#pragma once

#include "cordwell/Export.h"

#include <QString>

#include <cstdint>

namespace cordwell {

// What carries the player protocol (cordwell/Messages.h) to a player. `API` speaks only through this.
class CORDWELL_EXPORT PlayerLink {
public:
    virtual ~PlayerLink();

    // The player program's path; "0" when there is none.
    virtual QString programPath() = 0;
    // True when a player answers.
    virtual bool exists() = 0;
    // Starts `program` as the player; throws Error when it cannot be started. A link may hold back a start
    // soon after one that failed; `retry` starts all the same (a user's explicit request).
    virtual void launch(const QString& program, bool retry) = 0;
    // Starts `program` as the player at `volume` (0..255) without waiting for it to answer; the next call that
    // needs it waits for it, as after launch. Throws as launch does. Here: launch, then the volume.
    virtual void launchUnawaited(const QString& program, std::int32_t volume);
    // A query (lParam = code); the player's reply, 0 when no player answers in time.
    virtual std::int32_t send(std::int32_t wParam, std::int32_t code) = 0;
    // A command; true when the player took it. Throws Error when the player says why it could not act (a
    // file it gave up on when asked to play).
    virtual bool post(std::int32_t commandId) = 0;
    // The close message; true when the player took it.
    virtual bool close() = 0;
    // Appends an absolute file path to the player's playlist; true when the player has it.
    virtual bool addFile(const QString& absolutePath) = 0;
    // Hide and show the player's windows.
    virtual void hide() = 0;
    virtual void show() = 0;
    // False while the player counts as not answering: its replies then say nothing of its state.
    virtual bool answering() const { return true; }
};

} // namespace cordwell
