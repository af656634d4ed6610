#pragma once

#include <platform/PropertyValues.h>

#include <QByteArray>
#include <QString>
#include <QVariant>

// Named values kept in the order they were first written, and their contents as bytes, so that an
// object can save its state and read it back (IPersist). The values follow the one bag rule that the
// scrolling container's bag follows too.
class PropertyBag {
public:
    // Stores the value under the name; an empty value or one equal to its default is not stored. Names
    // keep their kind (32-bit number, Boolean, text, bytes); any other kind raises 13 "Type mismatch".
    void WriteProperty(const QString& name, const QVariant& value, const QVariant& defaultValue = QVariant());
    // The value stored under the name, else the default.
    QVariant ReadProperty(const QString& name, const QVariant& defaultValue = QVariant()) const;

    // The bag as bytes; empty contents are an empty bag.
    QByteArray Contents() const;
    // Replaces the bag with contents that Contents() gave; raises 380 "Invalid property value" when
    // they cannot be read.
    void setContents(const QByteArray& contents);

private:
    PropertyValues m_values;
};
