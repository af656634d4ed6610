#pragma once

#include "core/IBatchCheck.h"

#include <QString>

// Names of files on a Joliet CD: at most 65 characters, extension kept.
class Joilet : public IBatchCheck {
public:
    static constexpr int MaxLength = 65;

    // True for a name of at most 65 characters; otherwise false, with the reason in description.
    static bool IsValidName(const QString& fileName, QString& description);
    // The name cut to 65 characters before its extension, which is kept. An extension too long to
    // leave room for the name is itself cut, so the result never exceeds 65 characters.
    static QString FileName(const QString& fileName);

    bool Initialize(const QString& FileName) override;
    bool Condition() const override;

private:
    QString m_fileName;
};
