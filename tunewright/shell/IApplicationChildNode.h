#pragma once

#include <QString>
#include <QVariant>

// A node a page hangs below its own node in the module tree. Nothing implements it yet.
class IApplicationChildNode {
public:
    virtual ~IApplicationChildNode() = default;
    virtual QString Name() const = 0;
    virtual QString Key() const = 0;
    virtual QVariant Image() const = 0;
};
