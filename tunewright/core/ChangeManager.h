#pragma once

#include "core/IChangeManager.h"
#include "core/ISubject.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The program-wide register of shared subjects and their observers, keyed by exact text keys and
// kept in the order of registration.
class ChangeManager : public IChangeManager {
public:
    void Register(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver) override;
    void UnRegister(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver) override;
    void Notify(const std::shared_ptr<ISubject>& theChangedSubject) override;

    // Number of observers under aSubject's key; 0 when the key is not registered.
    int32_t Count(const std::shared_ptr<ISubject>& aSubject) const;
    // True when a subject with theSubject's key is registered.
    bool Exists(const std::shared_ptr<ISubject>& theSubject) const;
    // The subject registered under theSubject's key, or null.
    std::shared_ptr<ISubject> GetSubject(const std::shared_ptr<ISubject>& theSubject) const;

private:
    struct Observer {
        QString key;
        IObserver* observer;
    };
    struct Entry {
        QString key;
        std::shared_ptr<ISubject> subject;
        std::vector<Observer> observers;
    };

    Entry* find(const QString& subjectKey);
    const Entry* find(const QString& subjectKey) const;
    bool isAttached(const QString& subjectKey, const IObserver* observer) const;
    void updateEach(const QString& subjectKey, const std::vector<Observer>& observers,
                    const std::shared_ptr<ISubject>& subject) const;

    std::vector<Entry> m_entries;
};

// Created by the start-up code before the main window and destroyed after it; null in between
// means the program runs without change notification.
extern std::unique_ptr<ChangeManager> g_pChangeManager;

// How a page starts to follow a shared subject: it takes the object registered under own's key and
// attaches to it, or, when none is, attaches to own and notifies at once so that it receives its own
// object. Gives the object the page shares from then on; without a change manager, own untouched.
template <class Subject>
std::shared_ptr<Subject> followSubject(const std::shared_ptr<Subject>& own, IObserver* observer)
{
    if (!g_pChangeManager)
        return own;
    if (auto registered = std::dynamic_pointer_cast<Subject>(g_pChangeManager->GetSubject(own))) {
        registered->Attach(observer);
        return registered;
    }
    own->Attach(observer);
    own->Notify();
    return own;
}
