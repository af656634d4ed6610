#pragma once

#include <QVariant>

// A page's place in the module tree, kept for later use: writes are dropped and reads give nothing.
class ApplicationContext {
public:
    QVariant BaseNode() const { return {}; }
    void setBaseNode(const QVariant&) {}
    QVariant ChildIcons() const { return {}; }
};
