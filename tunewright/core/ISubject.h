#pragma once

#include <QString>
#include <memory>

class IObserver;

// A shared object that pages follow. Subjects are always owned by std::shared_ptr, so that the
// change manager can keep the one registered under a key alive while anybody observes it.
class ISubject : public std::enable_shared_from_this<ISubject> {
public:
    virtual ~ISubject() = default;

    // Registers this subject with theObserver in the program-wide change manager, if there is one.
    virtual void Attach(IObserver* theObserver);
    // Unregisters theObserver from this subject in the program-wide change manager, if there is one.
    virtual void Detach(IObserver* theObserver);
    // Tells every observer of this subject's key that this subject changed.
    virtual void Notify();
    // The subject key, a constant of the subject's class ("AudioFile").
    virtual QString Key() const = 0;
};
