/*
 * Passes requests to open files, folders and property windows to a single IShell, the desktop's
 * own unless setShell has put another in its place. ExecuteFile picks the call by its verb, and
 * ExploreFolder falls back to opening the folder when the file manager cannot take the call.
 */
#include "widgets/modShell.h"

#include "widgets/DesktopShell.h"

#include <QUrl>

namespace {

IShell* g_shell = nullptr;

// An address with a scheme stays an address; anything else is a local path.
QUrl urlOf(const QString& file)
{
    const QUrl url(file, QUrl::StrictMode);
    static const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("file"), QStringLiteral("ftp")};
    // A colon alone does not make an address: "a:b.txt" parses with the scheme "a", which is not
    // listed, and so becomes a local path.
    if (url.isValid() && schemes.contains(url.scheme().toLower()))
        return url;
    return QUrl::fromLocalFile(file);
}

} // namespace

namespace modShell {

IShell& shell()
{
    static DesktopShell desktop;
    return g_shell ? *g_shell : desktop;
}

void setShell(IShell* replacement)
{
    // Not owned: the replacement must live until another one or null is set.
    g_shell = replacement;
}

void ShowFileProperties(const QString& path, QWidget* /*owner*/)
{
    shell().callFileManager(QStringLiteral("ShowItemProperties"), {QUrl::fromLocalFile(path).toString()});
}

void ExecuteFile(const QString& verb, const QString& file, const QStringList& parameters, const QString& folder,
                 int /*showCommand*/)
{
    // Verbs match in either case, and one not named below does nothing.
    const QString v = verb.toLower();
    if (v.isEmpty() || v == QLatin1String("open")) {
        if (parameters.isEmpty())
            shell().openUrl(urlOf(file));
        else
            shell().startDetached(file, parameters, folder);
    } else if (v == QLatin1String("properties")) {
        ShowFileProperties(file);
    } else if (v == QLatin1String("explore")) {
        ExploreFolder(file, 2);
    }
}

void ExploreFolder(const QString& folder, int mode)
{
    const QUrl url = QUrl::fromLocalFile(folder);
    if (mode == 0) {
        // Modes other than 0, 1 and 2 do nothing.
        shell().openUrl(url);
    } else if (mode == 1 || mode == 2) {
        if (!shell().callFileManager(QStringLiteral("ShowFolders"), {url.toString()}))
            shell().openUrl(url);
    }
}

} // namespace modShell
