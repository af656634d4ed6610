#pragma once

#include "core/ISubject.h"

#include <QString>

// The current audio file the pages follow, shared as the subject "AudioFile". A page changes it by
// writing Name and calling Notify; writing alone tells nobody.
class AudioFile : public ISubject {
public:
    // The file's full path.
    const QString& Name() const noexcept { return m_name; }
    void setName(const QString& name) { m_name = name; }

    QString Key() const override { return QStringLiteral("AudioFile"); }

private:
    QString m_name;
};
