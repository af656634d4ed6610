#pragma once

#include "platform/RegistryKey.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The typed key/value store that stands in for the Windows registry. Roots keep the registry's numeric
// handles (0x80000001 is HKEY_CURRENT_USER); key paths use "\" and, like value names, compare without
// regard to case.
class Registry {
public:
    static constexpr uint32_t ClassesRoot = 0x80000000u;  // HKEY_CLASSES_ROOT
    static constexpr uint32_t CurrentUser = 0x80000001u;  // HKEY_CURRENT_USER
    static constexpr uint32_t LocalMachine = 0x80000002u; // HKEY_LOCAL_MACHINE

    enum Type : uint32_t {
        None = 0,
        Sz = 1,
        ExpandSz = 2,
        Binary = 3,
        Dword = 4,
        DwordBigEndian = 5,
        MultiSz = 7,
    };

    virtual ~Registry() = default;

    bool keyExists(uint32_t root, const QString& path);
    // Creates the key and every missing key above it; true when it exists afterwards.
    bool createKey(uint32_t root, const QString& path);
    // Fails for a missing key, a key with sub keys and the root itself.
    bool deleteKey(uint32_t root, const QString& path);
    std::optional<RegistryValue> queryValue(uint32_t root, const QString& path, const QString& name);
    // Writes into an existing key only; false when it is missing or the store cannot be written.
    bool setValue(uint32_t root, const QString& path, const QString& name, uint32_t type, const QByteArray& data);
    bool deleteValue(uint32_t root, const QString& path, const QString& name);
    // Names in insertion order; empty for a missing key.
    QStringList valueNames(uint32_t root, const QString& path);
    QStringList subKeyNames(uint32_t root, const QString& path);

    // The program-wide store: the file store in the user's configuration folder unless a test
    // installed another (not owned; null restores the file store).
    static Registry& instance();
    static void setInstance(Registry* replacement);

protected:
    // The root's key tree as stored now, or null when the store cannot be read.
    virtual RegistryKey* loadRoot(uint32_t root) = 0;
    // Makes the root's changed tree lasting; false when it cannot be written.
    virtual bool saveRoot(uint32_t root) = 0;
};
