#include "editor/modTag.h"

#include "editor/ucID3v1xTag.h"

#include <QFile>
#include <fennick/FileHandler.h>

namespace modTag {

QString LoadTag(const QString& fileName, ucID3v1xTag& panel)
{
    fennick::FileHandler handler;
    handler.setFileName(QFile::encodeName(fileName).toStdString());
    const fennick::EID3TagConstants found = handler.ReadTag();
    panel.Clear();
    panel.setTagType(found);
    if (found == fennick::ID3Unknown)
        return QStringLiteral("There's no Tag available.");
    panel.setID3v1xTag(handler.ID3v1xTag());
    panel.Show();
    return found == fennick::ID3V1 ? QStringLiteral("ID3 Tag V1.0 found.") : QStringLiteral("ID3 Tag V1.1 found.");
}

} // namespace modTag
