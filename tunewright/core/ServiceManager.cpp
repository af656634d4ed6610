/*
 * Keeps one list of publishers with their services and one of callers, and connects the two in
 * both directions. Notify describes the services to the callers, giving each service a text key
 * made of its id, "_" and its publisher's key. CallService takes such a key back, splits it and
 * passes a request to the publisher it names. Callers get a description and a key, not the service
 * itself. Registering does not start a Notify, so whoever registers late is reached only by a
 * later pass.
 */
#include "core/ServiceManager.h"

#include "core/AppError.h"
#include "core/ErrorBranches.h"
#include "core/GenericService.h"
#include "core/IServiceCaller.h"
#include "core/IServicePublisher.h"

#include <QCoreApplication>
#include <algorithm>

std::unique_ptr<ServiceManager> g_pServiceManager;

// Ids need to be unique only within one publisher, because the full service key also holds the
// publisher's key.
void ServiceManager::AttachService(IServicePublisher* thePublisher, const std::shared_ptr<IService>& theService)
{
    const QString source = QStringLiteral("ServiceManager::AttachService");
    if (!thePublisher || !theService)
        raiseObjectNotSet(source);
    const QString key = thePublisher->Key();
    auto entry =
        std::find_if(m_publishers.begin(), m_publishers.end(), [&](const Publisher& p) { return p.key == key; });
    // For a known key, thePublisher serves only to find the entry. The id check comes before
    // push_back, so a duplicate raises with the list unchanged.
    if (entry != m_publishers.end()) {
        const int32_t id = theService->ID();
        if (std::any_of(entry->services.begin(), entry->services.end(),
                        [&](const std::shared_ptr<IService>& s) { return s->ID() == id; }))
            raiseError(ErrorNumbers::DuplicateKey, source,
                       QStringLiteral("This key is already associated with an element of this collection"));
        entry->services.push_back(theService);
        return;
    }
    m_publishers.push_back(Publisher{key, thePublisher, {theService}});
}

void ServiceManager::RegisterServiceCaller(IServiceCaller* theCaller)
{
    if (!theCaller)
        raiseObjectNotSet(QStringLiteral("ServiceManager::RegisterServiceCaller"));
    const QString name = theCaller->Name();
    // A second caller of the same name is dropped without an error, so registering twice does not
    // make Notify offer it everything twice.
    if (std::none_of(m_callers.begin(), m_callers.end(), [&](const Caller& c) { return c.name == name; }))
        m_callers.push_back(Caller{name, theCaller});
}

void ServiceManager::CallService(const QString& ServiceKey, const QVariant& Parameter)
{
    passOnBranch(QStringLiteral("ServiceManager::CallService"), ErrorNumbers::CustomBase,
                 ErrorBranches::PassOnForm::NumberSourceDescription, [&] {
                     if (ServiceKey.isEmpty())
                         raiseError(ErrorNumbers::CustomBase, QStringLiteral("ServiceKey test"),
                                    QStringLiteral("The ServiceKey '") + ServiceKey + QStringLiteral("' is invalid!"));
                     auto service = std::make_shared<GenericService>();
                     // The id is read first, so a key without "_" or without a number fails here,
                     // before a publisher is searched for. "2_ucTagEditor" gives id 2 and
                     // publisher "ucTagEditor".
                     service->setID(GetIDFromKey(ServiceKey));
                     service->setPublisherName(GetPublisherFromKey(ServiceKey));
                     service->setParameter(Parameter);

                     const QString key = service->PublisherName();
                     auto entry = std::find_if(m_publishers.begin(), m_publishers.end(),
                                               [&](const Publisher& p) { return p.key == key; });
                     if (entry == m_publishers.end())
                         raiseError(ErrorNumbers::CustomBase, QStringLiteral("Find"),
                                    QStringLiteral("Publisher '") + key + QStringLiteral("' not found!"));
                     // The request carries just the id, so the publisher picks the service;
                     // entry->services is not consulted.
                     entry->publisher->CallService(service);
                 });
}

QString ServiceManager::GetPublisherFromKey(const QString& ServiceKey) const
{
    // Splitting at the first "_" lets a publisher key hold more of them: "3_uc_List" gives
    // "uc_List".
    const qsizetype split = ServiceKey.indexOf(QLatin1Char('_'));
    return split < 0 ? ServiceKey : ServiceKey.mid(split + 1);
}

int32_t ServiceManager::GetIDFromKey(const QString& ServiceKey) const
{
    return passOnBranch(QStringLiteral("ServiceManager::GetIDFromKey"), std::nullopt,
                        ErrorBranches::PassOnForm::SourceDescription, [&] {
                            // These are platform-style failures, so their source is the application's name.
                            const qsizetype split = ServiceKey.indexOf(QLatin1Char('_'));
                            if (split < 0)
                                raiseError(ErrorNumbers::InvalidCall, QCoreApplication::applicationName(),
                                           QStringLiteral("Invalid procedure call or argument"));
                            bool ok = false;
                            // Spaces around the number are accepted. Nothing before the "_",
                            // letters, or a number beyond 32 bits leave ok false and end as a type
                            // mismatch.
                            const int32_t id = ServiceKey.left(split).trimmed().toInt(&ok);
                            if (!ok)
                                raiseError(ErrorNumbers::TypeMismatch, QCoreApplication::applicationName(),
                                           QStringLiteral("Type mismatch"));
                            return id;
                        });
}

void ServiceManager::Notify()
{
    // A caller may register others while it is told, so walk copies taken now.
    const std::vector<Publisher> publishers = m_publishers;
    const std::vector<Caller> callers = m_callers;
    for (const Publisher& publisher : publishers) {
        for (const std::shared_ptr<IService>& service : publisher.services) {
            // The key sent below is built from PublisherKey(), while CallService searches by the
            // stored publisher key; if the two differed, calling the offered service would not
            // find its publisher.
            Q_ASSERT_X(service->PublisherKey() == publisher.key, "ServiceManager::Notify",
                       "a service must carry its publisher's key");
            for (const Caller& caller : callers) {
                // Each caller gets an object of its own, so what one does with it cannot reach
                // another. The key must keep the form that CallService splits.
                auto call = std::make_shared<GenericService>();
                call->setKey(QString::number(service->ID()) + QLatin1Char('_') + service->PublisherKey());
                call->setDescription(service->Description());
                call->setName(service->Name());
                call->setHasImplementation(service->HasImplementation());
                caller.caller->AddService(call);
            }
        }
    }
}
