#pragma once

#include "platform/Registry.h"

#include <QHash>

// A registry store that lives only as long as the object: for tests.
class MemoryRegistry : public Registry {
protected:
    RegistryKey* loadRoot(uint32_t root) override { return &m_roots[root]; }
    bool saveRoot(uint32_t) override { return true; }

private:
    QHash<uint32_t, RegistryKey> m_roots;
};
