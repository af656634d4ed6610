#pragma once

#include <QtPlugin>

namespace pugi {
class xml_node;
class xml_document;
} // namespace pugi

// A page loads and saves its settings; both may be given no XML place (null).
class ISettings {
public:
    virtual ~ISettings() = default;
    virtual bool Load(pugi::xml_node* node) = 0;
    virtual bool Save(pugi::xml_document* document) = 0;
};

Q_DECLARE_INTERFACE(ISettings, "org.tunewright.ISettings/1")
