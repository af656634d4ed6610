#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// One stored value: the registry type and the raw bytes, terminating zeros included.
struct RegistryValue {
    uint32_t type = 0;
    QByteArray data;
};

// A key of the emulated registry with its values and sub keys, both in insertion order. Names compare
// without regard to case: "Software" and "SOFTWARE" are one key.
class RegistryKey {
public:
    QString name;

    // The key at a "\"-separated path below this one, or null.
    const RegistryKey* find(const QString& path) const;
    RegistryKey* find(const QString& path);
    // The key at the path, created with every missing key on the way.
    RegistryKey& create(const QString& path);
    // Removes the direct sub key of that name; false when missing or when it has sub keys itself.
    bool removeChild(const QString& childName);

    const RegistryValue* value(const QString& valueName) const;
    void setValue(const QString& valueName, const RegistryValue& value);
    bool removeValue(const QString& valueName);

    QStringList valueNames() const;
    QStringList subKeyNames() const;

    QJsonObject toJson() const;
    // False when the document is not a key as toJson writes it.
    static bool fromJson(const QJsonObject& json, RegistryKey& key);

    // The parts of a key path; empty parts ("a\\b", a trailing "\") are skipped.
    static QStringList splitPath(const QString& path);

private:
    RegistryKey* child(const QString& childName);
    const RegistryKey* child(const QString& childName) const;

    QList<QPair<QString, RegistryValue>> m_values;
    QList<RegistryKey> m_children;
};
