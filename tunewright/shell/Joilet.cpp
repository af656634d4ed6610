/*
 * Tests file names against the length limit and shortens them to it; Condition reports on the name
 * last given to Initialize, or before that on an empty name, which passes.
 */
#include "shell/Joilet.h"

#include <algorithm>

bool Joilet::IsValidName(const QString& fileName, QString& description)
{
    if (fileName.size() <= MaxLength)
        return true;
    description = QStringLiteral("Filename (%1) must be <= %2.").arg(fileName.size()).arg(MaxLength);
    return false;
}

QString Joilet::FileName(const QString& fileName)
{
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot >= 0 && dot < fileName.size() - 1;
    const QString extension = hasExtension ? fileName.mid(dot) : QString();
    const QString base = hasExtension ? fileName.left(dot) : fileName;
    // With ".flac" the base may take 65 - 5 = 60 characters; an extension of 70 leaves it 0.
    const qsizetype room = std::max<qsizetype>(0, MaxLength - extension.size());
    return (base.left(room) + extension).left(MaxLength);
}

bool Joilet::Initialize(const QString& FileName)
{
    m_fileName = FileName;
    return true;
}

bool Joilet::Condition() const
{
    QString description;
    return IsValidName(m_fileName, description);
}
