/*
 * Keeps a service's data in plain fields, with getters and setters that neither check nor convert.
 * One override serves both interfaces where their signatures match, so a Parameter set through
 * IServiceCall is the one read through IService. Of the two interfaces, only IService reaches the
 * ID and the publisher fields, and only IServiceCall reaches the key. Nothing here derives the key
 * from the ID and publisher key, so whoever fills the record must keep them in step.
 */
#pragma once

#include "core/IService.h"
#include "core/IServiceCall.h"

// The plain service record behind both service interfaces; members the two share are one field.
class GenericService : public IService, public IServiceCall {
public:
    int32_t ID() const override { return m_id; }
    void setID(int32_t value) override { m_id = value; }
    QString Name() const override { return m_name; }
    void setName(const QString& value) override { m_name = value; }
    QString Description() const override { return m_description; }
    void setDescription(const QString& value) override { m_description = value; }
    QString PublisherKey() const override { return m_publisherKey; }
    void setPublisherKey(const QString& value) override { m_publisherKey = value; }
    QString PublisherName() const override { return m_publisherName; }
    void setPublisherName(const QString& value) override { m_publisherName = value; }
    QVariant Parameter() const override { return m_parameter; }
    void setParameter(const QVariant& value) override { m_parameter = value; }
    bool HasImplementation() const override { return m_hasImplementation; }
    void setHasImplementation(bool value) override { m_hasImplementation = value; }
    QString Key() const override { return m_key; }
    void setKey(const QString& value) override { m_key = value; }

private:
    int32_t m_id = 0;
    QString m_name;
    QString m_description;
    QString m_publisherKey;
    QString m_publisherName;
    QVariant m_parameter;
    // Starts true, so a service counts as implemented until setHasImplementation(false) is called.
    bool m_hasImplementation = true;
    QString m_key;
};
