// Shows one of the program's windows that its main window never shows, so the end-to-end runs can drop
// files on it: "standalone" the stand-alone tag editor window (its File menu opens the batch dialog),
// "batch" the batch page, "cd" the CD page. The second argument is the program folder (settings, logs).
#include "app/StandaloneTagEditor.h"
#include "batch/ucBatch.h"
#include "core/AppPaths.h"
#include "core/Prompt.h"
#include "core/TagErrorPresenter.h"
#include "shell/ucCDMastering.h"
#include "widgets/QtPrompt.h"

#include <QApplication>
#include <QLocale>
#include <clocale>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: %s standalone|batch|cd PROGRAM_FOLDER\n", argv[0]);
        return 2;
    }
    AppPaths::setProgramFolder(arguments.at(2));
    static QtPrompt screenPrompt;
    setScreenPrompt(&screenPrompt);
    TagErrorPresenter::install();

    const QString kind = arguments.at(1);
    std::unique_ptr<QWidget> window;
    if (kind == QLatin1String("standalone")) {
        window.reset(StandaloneTagEditor::create());
    } else if (kind == QLatin1String("batch")) {
        window = std::make_unique<ucBatch>();
        window->setWindowTitle(QStringLiteral("Batch"));
    } else if (kind == QLatin1String("cd")) {
        window = std::make_unique<ucCDMastering>();
        window->setWindowTitle(QStringLiteral("CD Mastering"));
    } else {
        std::fprintf(stderr, "unknown window '%s'\n", argv[1]);
        return 2;
    }
    window->show();
    return QApplication::exec();
}
