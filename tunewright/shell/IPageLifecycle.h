#pragma once

#include <QtPlugin>

// A page's explicit end, called by the host while the application still runs: whatever shows a box or
// writes settings belongs here, never in a destructor.
class IPageLifecycle {
public:
    virtual ~IPageLifecycle() = default;
    virtual void Terminate() = 0;
};

Q_DECLARE_INTERFACE(IPageLifecycle, "org.tunewright.IPageLifecycle/1")
