#pragma once

#include <QString>
#include <QVariant>

// A published service as a service caller receives it.
class IServiceCall {
public:
    virtual ~IServiceCall() = default;

    // The service key: ID, "_", publisher key ("2_ucTagEditor").
    virtual QString Key() const = 0;
    virtual void setKey(const QString& value) = 0;
    virtual QString Name() const = 0;
    virtual void setName(const QString& value) = 0;
    virtual QString Description() const = 0;
    virtual void setDescription(const QString& value) = 0;
    virtual QVariant Parameter() const = 0;
    virtual void setParameter(const QVariant& value) = 0;
    virtual bool HasImplementation() const = 0;
    virtual void setHasImplementation(bool value) = 0;
};
