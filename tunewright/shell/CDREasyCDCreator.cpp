/*
 * Answers a CD-writing program's fixed name and version and forms its short file names.
 */
#include "shell/CDREasyCDCreator.h"

#include <QFileInfo>

QString CDREasyCDCreator::Name() const
{
    return QStringLiteral("Easy CD Creator ") + Version();
}

QString CDREasyCDCreator::ISO9660FileName(const QString& fileName)
{
    QString base = QFileInfo(fileName).completeBaseName();
    if (base.isEmpty())
        return {};
    // "My Song One.mp3" becomes "MySongOne", then "MySong~1".
    base.remove(QLatin1Char(' '));
    return base.left(6) + QStringLiteral("~1");
}

QString CDREasyCDCreator::Version() const
{
    return QStringLiteral("4");
}
