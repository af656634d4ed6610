#pragma once

#include <QByteArray>

// An object gives its whole state as property-bag contents and takes such contents back.
class IPersist {
public:
    virtual ~IPersist() = default;
    // The object's whole state.
    virtual QByteArray Save() = 0;
    // Reads a state that Save gave; failures are raised to the caller.
    virtual void Load(const QByteArray& State) = 0;
};
