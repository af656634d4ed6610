#pragma once

#include <memory>

class ISubject;
class IObserver;

// The register of subjects and the observers that follow them.
class IChangeManager {
public:
    virtual ~IChangeManager() = default;

    // Adds theObserver under theSubject's key; the subject registered first under a key stays.
    virtual void Register(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver) = 0;
    // Removes theObserver from theSubject's key, and the key with its last observer.
    virtual void UnRegister(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver) = 0;
    // Updates the observers of theChangedSubject's key, or of every key when it is null.
    virtual void Notify(const std::shared_ptr<ISubject>& theChangedSubject) = 0;
};
