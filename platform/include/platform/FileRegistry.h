#pragma once

#include "platform/Registry.h"

#include <QHash>
#include <QString>

// The registry store on disk: one JSON document per root in a folder, read before every operation and
// written whole through a temporary file, so a crash never leaves half a document.
class FileRegistry : public Registry {
public:
    // An empty folder means the user's configuration folder.
    explicit FileRegistry(QString folder = {});

    QString fileOf(uint32_t root) const;

protected:
    RegistryKey* loadRoot(uint32_t root) override;
    bool saveRoot(uint32_t root) override;

private:
    QString m_folder;
    QHash<uint32_t, RegistryKey> m_loaded;
};
