/*
 * Keeps a list of subjects, each with its observers, and passes change notices from one to the
 * other. Register creates a subject's entry with its first observer and UnRegister drops it with
 * the last, so an entry in the list has at least one observer. Lookups compare keys, not objects,
 * so two subject objects with the same key share one entry. Notify works on copies and checks each
 * observer against the live list just before calling it, which lets observers register or leave
 * during an update.
 */
#include "core/ChangeManager.h"

#include "core/AppError.h"
#include "core/IObserver.h"
#include "core/ISubject.h"

#include <algorithm>

std::unique_ptr<ChangeManager> g_pChangeManager;

namespace {

// Stops a null subject before its key is read; the caller's name travels along as the error's
// source.
QString keyOf(const std::shared_ptr<ISubject>& subject, const QString& source)
{
    if (!subject)
        raiseObjectNotSet(source);
    return subject->Key();
}

QString keyOf(const IObserver* observer, const QString& source)
{
    if (!observer)
        raiseObjectNotSet(source);
    return observer->Key();
}

} // namespace

void ChangeManager::Register(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver)
{
    const QString source = QStringLiteral("ChangeManager::IChangeManager_Register");
    const QString subjectKey = keyOf(theSubject, source);
    const QString observerKey = keyOf(theObserver, source);

    // Points into m_entries and is valid only until that vector grows or shrinks.
    Entry* entry = find(subjectKey);
    // The subject and its observers share one set of keys, so an observer may not take the subject's key.
    const bool taken =
        observerKey == subjectKey || (entry && std::any_of(entry->observers.begin(), entry->observers.end(),
                                                           [&](const Observer& o) { return o.key == observerKey; }));
    if (taken)
        raiseError(ErrorNumbers::DuplicateKey, source,
                   QStringLiteral("This key is already associated with an element of this collection"));

    // Only the first subject object under a key is stored. A later object with the same key adds
    // its observer to this entry, and GetSubject still returns the first one.
    if (!entry)
        entry = &m_entries.emplace_back(Entry{subjectKey, theSubject, {}});
    entry->observers.push_back(Observer{observerKey, theObserver});
}

void ChangeManager::UnRegister(const std::shared_ptr<ISubject>& theSubject, IObserver* theObserver)
{
    const QString source = QStringLiteral("ChangeManager::IChangeManager_UnRegister");
    const QString subjectKey = keyOf(theSubject, source);
    const QString observerKey = keyOf(theObserver, source);
    // Built before the lookups because both failures below begin with it.
    const QString failure = QStringLiteral("Couldn't unregister the subject '") + subjectKey +
                            QStringLiteral("' from the observer '") + observerKey + QStringLiteral("'. ");

    Entry* entry = find(subjectKey);
    if (!entry)
        raiseError(ErrorNumbers::CustomBase, source, failure + QStringLiteral("Subject not found."));
    auto observer = std::find_if(entry->observers.begin(), entry->observers.end(),
                                 [&](const Observer& o) { return o.key == observerKey; });
    if (observer == entry->observers.end())
        raiseError(ErrorNumbers::CustomBase, source, failure + QStringLiteral("Observer not found."));

    entry->observers.erase(observer);
    // Dropping the empty entry also releases the shared subject. The pointer difference is the
    // entry's index: for the third entry it is 2.
    if (entry->observers.empty())
        m_entries.erase(m_entries.begin() + (entry - m_entries.data()));
}

void ChangeManager::Notify(const std::shared_ptr<ISubject>& theChangedSubject)
{
    // Observers may attach and detach while they are updated, so walk copies taken now.
    if (theChangedSubject) {
        const Entry* entry = find(theChangedSubject->Key());
        if (!entry)
            return;
        // A copy, because an Update that registers or unregisters can move or erase the entry that
        // the pointer refers to.
        const Entry snapshot = *entry;
        // Observers receive the object passed in, which need not be the stored one; a notice to
        // all, below, hands out the stored subjects.
        updateEach(snapshot.key, snapshot.observers, theChangedSubject);
        return;
    }
    // A null subject means all of them, in registration order. The copied entries also share
    // ownership, so a subject stays alive until the round ends even if its entry is dropped
    // meanwhile.
    const std::vector<Entry> snapshot = m_entries;
    for (const Entry& entry : snapshot)
        updateEach(entry.key, entry.observers, entry.subject);
}

// An observer added during the round is missing from the copied list and first hears of the next
// change.
void ChangeManager::updateEach(const QString& subjectKey, const std::vector<Observer>& observers,
                               const std::shared_ptr<ISubject>& subject) const
{
    for (const Observer& o : observers) {
        // One that detached during this notification may already be gone.
        if (isAttached(subjectKey, o.observer))
            o.observer->Update(subject);
    }
}

int32_t ChangeManager::Count(const std::shared_ptr<ISubject>& aSubject) const
{
    const Entry* entry = aSubject ? find(aSubject->Key()) : nullptr;
    return entry ? static_cast<int32_t>(entry->observers.size()) : 0;
}

bool ChangeManager::Exists(const std::shared_ptr<ISubject>& theSubject) const
{
    return theSubject && find(theSubject->Key());
}

std::shared_ptr<ISubject> ChangeManager::GetSubject(const std::shared_ptr<ISubject>& theSubject) const
{
    const Entry* entry = theSubject ? find(theSubject->Key()) : nullptr;
    return entry ? entry->subject : nullptr;
}

const ChangeManager::Entry* ChangeManager::find(const QString& subjectKey) const
{
    // Casting const away is harmless here, since the other overload only searches and the result
    // is const again.
    return const_cast<ChangeManager*>(this)->find(subjectKey);
}

ChangeManager::Entry* ChangeManager::find(const QString& subjectKey)
{
    for (Entry& e : m_entries) {
        if (e.key == subjectKey)
            return &e;
    }
    return nullptr;
}

// Compares the observer's address and does not call its Key, because the pointer may belong to an
// object already destroyed.
bool ChangeManager::isAttached(const QString& subjectKey, const IObserver* observer) const
{
    const Entry* entry = find(subjectKey);
    return entry && std::any_of(entry->observers.begin(), entry->observers.end(),
                                [&](const Observer& o) { return o.observer == observer; });
}
