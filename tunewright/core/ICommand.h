#pragma once

// An undoable command.
class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute() = 0;
    // Takes the command back; only when Reversible.
    virtual void Unexecute() = 0;
    virtual bool Reversible() const = 0;
};
