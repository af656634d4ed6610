#pragma once

#include <QtPlugin>

// When a page runs its start-up steps: in its constructor, or when the host calls Start once it listens
// to the page's status events, so that what the page announces while it starts reaches the start screen.
enum class PageStart { Now, OnStart };

// A page's explicit start and end, called by the host while the application still runs: whatever shows a
// box or writes settings belongs here, never in a destructor.
class IPageLifecycle {
public:
    virtual ~IPageLifecycle() = default;
    // The start-up steps of a page made with PageStart::OnStart; a page that ran them does nothing.
    virtual void Start() {}
    virtual void Terminate() = 0;
};

Q_DECLARE_INTERFACE(IPageLifecycle, "org.tunewright.IPageLifecycle/1")
