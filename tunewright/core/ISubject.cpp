/*
 * Forwards attaching, detaching and notifying to the program-wide change manager; without one,
 * these calls do nothing.
 */
#include "core/ISubject.h"

#include "core/ChangeManager.h"

void ISubject::Attach(IObserver* theObserver)
{
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the subject, as in its
    // constructor.
    if (g_pChangeManager)
        g_pChangeManager->Register(shared_from_this(), theObserver);
}

void ISubject::Detach(IObserver* theObserver)
{
    if (g_pChangeManager)
        g_pChangeManager->UnRegister(shared_from_this(), theObserver);
}

void ISubject::Notify()
{
    if (g_pChangeManager)
        g_pChangeManager->Notify(shared_from_this());
}
