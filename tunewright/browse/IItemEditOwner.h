#pragma once

#include <QtPlugin>

// The owner of an in-place edit box, told when the box loses the keyboard focus.
class IItemEditOwner {
public:
    virtual ~IItemEditOwner() = default;
    // Ends the running edit; `commit` keeps the typed text. May come when no edit runs.
    virtual void EndItemEdit(bool commit) = 0;
};

#define IItemEditOwner_iid "Tunewright.IItemEditOwner"
Q_DECLARE_INTERFACE(IItemEditOwner, IItemEditOwner_iid)
