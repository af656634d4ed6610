#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

class IService;
class IServiceCaller;
class IServicePublisher;

// The program-wide register of published services and of the callers that offer them. Publishers
// and callers are not owned: they stay registered until the program ends, so they must outlive it.
class ServiceManager {
public:
    // Files theService under thePublisher's key; a publisher key seen before keeps its first publisher.
    void AttachService(IServicePublisher* thePublisher, const std::shared_ptr<IService>& theService);
    // Adds theCaller under its name unless a caller of that name is registered.
    void RegisterServiceCaller(IServiceCaller* theCaller);
    // Hands the service named by ServiceKey ("2_ucTagEditor") to its publisher with Parameter.
    void CallService(const QString& ServiceKey, const QVariant& Parameter);
    // The publisher key of a service key: everything after the first "_", or the whole key.
    QString GetPublisherFromKey(const QString& ServiceKey) const;
    // Offers every published service to every caller.
    void Notify();

private:
    struct Publisher {
        QString key;
        IServicePublisher* publisher;
        std::vector<std::shared_ptr<IService>> services;
    };

    struct Caller {
        QString name;
        IServiceCaller* caller;
    };

    int32_t GetIDFromKey(const QString& ServiceKey) const;

    std::vector<Publisher> m_publishers;
    std::vector<Caller> m_callers;
};

// Created by the start-up code before the main window and destroyed after it.
extern std::unique_ptr<ServiceManager> g_pServiceManager;
