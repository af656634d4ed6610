#pragma once

#include <QtPlugin>

// Lets the main window stop a page's running activity and ask whether it still runs.
class ICancelActivity {
public:
    virtual ~ICancelActivity() = default;
    // Asks the running activity to stop; returns at once, the activity ends at its next test.
    virtual void Cancel() = 0;
    // True while the activity still runs.
    virtual bool Busy() const = 0;
};

Q_DECLARE_INTERFACE(ICancelActivity, "org.tunewright.ICancelActivity/1")
