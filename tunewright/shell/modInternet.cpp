/*
 * Passes an address to the shell object as a strictly parsed URL: OpenURL supplies the "open"
 * operation, and ExecuteFile returns early on requests it cannot serve.
 */
#include "shell/modInternet.h"

#include "widgets/IShell.h"
#include "widgets/modShell.h"

#include <QUrl>

namespace modInternet {

void ExecuteFile(const QString& operation, const QString& file, const QStringList& parameters, const QString& folder,
                 int)
{
    if (operation != QLatin1String("open") || file.isEmpty() || !parameters.isEmpty() || !folder.isEmpty())
        return;
    modShell::shell().openUrl(QUrl(file, QUrl::StrictMode));
}

void OpenURL(const QString& address)
{
    ExecuteFile(QStringLiteral("open"), address);
}

} // namespace modInternet
