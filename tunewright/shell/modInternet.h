#pragma once

#include <QString>
#include <QStringList>

// Opening addresses in the user's browser.
namespace modInternet {

// Only the "open" operation with no parameters means something here; anything else does nothing.
void ExecuteFile(const QString& operation, const QString& file, const QStringList& parameters = {},
                 const QString& folder = {}, int showCommand = 1);
// Opens the address with the desktop's browser; an empty address does nothing.
void OpenURL(const QString& address);

} // namespace modInternet
