#pragma once

#include "platform/MemoryRegistry.h"

// A fresh in-memory registry as the program-wide store for the test's lifetime.
struct RegistryScope {
    MemoryRegistry store;
    RegistryScope() { Registry::setInstance(&store); }
    ~RegistryScope() { Registry::setInstance(nullptr); }
    RegistryScope(const RegistryScope&) = delete;
    RegistryScope& operator=(const RegistryScope&) = delete;
};
