#pragma once

#include <QString>
#include <memory>

class IServiceCall;

// A window or page that offers published services to the user.
class IServiceCaller {
public:
    virtual ~IServiceCaller() = default;

    // One published service is offered.
    virtual void AddService(const std::shared_ptr<IServiceCall>& theServiceCall) = 0;
    // The caller name ("frmFrame").
    virtual QString Name() const = 0;
};
