#pragma once

#include <QString>

// What the information window shows of one component library.
struct ComponentFacts {
    bool present = false;
    QString version;
    QString path; // the loaded file
};

// Answers component ids ("Fennick.FileHandler", ...) in place of the class registration.
class ComponentTable {
public:
    virtual ~ComponentTable() = default;
    // An unknown id is absent, with empty version and path.
    virtual ComponentFacts find(const QString& id) const = 0;
};
