#pragma once

#include <QString>
#include <memory>

class ISubject;

// A page that follows a shared subject. The change manager does not own observers: a page detaches
// itself before it is destroyed.
class IObserver {
public:
    virtual ~IObserver() = default;

    // The subject has changed; the observer catches its own failures.
    virtual void Update(const std::shared_ptr<ISubject>& theChangedSubject) = 0;
    // The observer key: the observer's class name.
    virtual QString Key() const = 0;
};
