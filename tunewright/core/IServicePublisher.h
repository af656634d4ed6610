#pragma once

#include <QString>
#include <memory>

class IService;

// A page that performs services for others.
class IServicePublisher {
public:
    virtual ~IServicePublisher() = default;

    // Performs the service given by theService's ID with its Parameter.
    virtual void CallService(const std::shared_ptr<IService>& theService) = 0;
    // The publisher key ("ucTagEditor").
    virtual QString Key() const = 0;
};
