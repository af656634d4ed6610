#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

// A service as its publisher publishes it, and as the publisher receives it in a call.
class IService {
public:
    virtual ~IService() = default;

    // Unique within its publisher.
    virtual int32_t ID() const = 0;
    virtual void setID(int32_t value) = 0;
    // The menu text.
    virtual QString Name() const = 0;
    virtual void setName(const QString& value) = 0;
    virtual QString Description() const = 0;
    virtual void setDescription(const QString& value) = 0;
    virtual QString PublisherKey() const = 0;
    virtual void setPublisherKey(const QString& value) = 0;
    // The publisher's title when published; in a call, the publisher key taken from the service key.
    virtual QString PublisherName() const = 0;
    virtual void setPublisherName(const QString& value) = 0;
    // The call's argument.
    virtual QVariant Parameter() const = 0;
    virtual void setParameter(const QVariant& value) = 0;
    // Set by the publisher for each service and handed on to every caller.
    virtual bool HasImplementation() const = 0;
    virtual void setHasImplementation(bool value) = 0;
};
