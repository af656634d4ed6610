#pragma once

#include "core/ISubject.h"

#include <QString>

// The current audio file the pages share under the key "AudioFile": the first one registered with the
// change manager is the shared one. Writing Name tells nobody; the writer calls Notify.
class AudioFile : public ISubject {
public:
    QString Key() const override { return QStringLiteral("AudioFile"); }

    // Full path of the current audio file.
    const QString& Name() const noexcept { return m_name; }
    void setName(const QString& name) { m_name = name; }

private:
    QString m_name;
};
