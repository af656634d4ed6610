#pragma once

#include "shell/ComponentTable.h"

// The libraries linked into this program: each answers its version, and the file it was loaded from
// is found through an address inside it.
class LinkedComponentTable : public ComponentTable {
public:
    ComponentFacts find(const QString& id) const override;

    // The file of the loaded object that holds the address; "" when there is none.
    static QString libraryPath(const void* address);
};
