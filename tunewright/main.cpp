#include "core/TagErrorPresenter.h"
#include "shell/modMain.h"

#include <QApplication>
#include <QLocale>
#include <clocale>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tunewright"));
    // Numbers in files and results never follow the user's locale (QApplication set it from the
    // environment; strtod and printf, as pugixml uses them, read LC_NUMERIC). Dates and times shown
    // or logged ask QLocale::system() themselves.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    TagErrorPresenter::install();
    return modMain::Main();
}
