/*
 * Builds error records that name their file: a tag library error is first translated field by
 * field into a cError, then the path is put in front on a copy.
 */
#include "core/FileFailure.h"

#include <fennick/FileHandler.h>
#include <fennick/TagError.h>

namespace FileFailure {

cError named(const QString& path, const cError& failure)
{
    cError record = failure;
    record.Description = QLatin1Char('\'') + path + QStringLiteral("': ") + failure.Description;
    return record;
}

cError ofLibrary(const QString& path, const fennick::FileHandler& handler)
{
    cError failure;
    // Without a library error the record keeps its initial values and still gets the path.
    if (const auto error = handler.LastError()) {
        failure.Number = error->Number();
        failure.Source = QString::fromStdString(error->Source());
        failure.Description = QString::fromStdString(error->Description());
        failure.Mode = error->Mode();
    }
    return named(path, failure);
}

} // namespace FileFailure
