/*
 * Starts the program and keeps it running until the event loop ends. Main first claims the single
 * instance, then probes the XML parser, builds the main window through CMain and connects outside
 * requests to it before entering the loop. It returns 0 when another instance was activated, 1
 * when startup fails and otherwise the loop's own result.
 */
#include "shell/modMain.h"

#include "core/ErrorBranches.h"
#include "core/ExitSignals.h"
#include "core/cError.h"
#include "shell/CMain.h"
#include "shell/SingleInstance.h"
#include "shell/frmFrame.h"
#include "shell/ucAppInfo.h"

#include <QApplication>
#include <QSessionManager>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>

namespace modMain {

namespace {
// A static inside a function is created on first use, so the hook can be set at any time, even
// during static initialisation.
std::function<void()>& endHook()
{
    static std::function<void()> hook;
    return hook;
}

std::function<bool()>& probeHook()
{
    static std::function<bool()> hook;
    return hook;
}
} // namespace

void endProgramNow()
{
    // A hook that returns does not prevent the exit; std::exit then ends the process without
    // destroying the callers' local objects.
    if (endHook())
        endHook()();
    std::exit(0);
}

void setEndProgramNow(std::function<void()> hook)
{
    endHook() = std::move(hook);
}

std::unique_ptr<ExitSignals> leaveOnExitSignals(frmFrame* window)
{
    auto catcher = std::make_unique<ExitSignals>(std::initializer_list<int>{SIGTERM, SIGINT, SIGHUP});
    // The window as context: once it is gone, nothing is called.
    QObject::connect(catcher.get(), &ExitSignals::received, window, [window] { window->leaveUnattended(); });
    return catcher;
}

bool probeXmlParser()
{
    if (probeHook())
        return probeHook()();
    pugi::xml_document document;
    return static_cast<bool>(document.load_string("<a/>"));
}

void setXmlProbe(std::function<bool()> probe)
{
    probeHook() = std::move(probe);
}

bool reportXmlParserFailure()
{
    if (probeXmlParser())
        return false;
    cError record;
    record.Clear();
    record.Mode = 2;
    record.Source = QStringLiteral("The initialization of the MSXML3 component failed.");
    record.Description =
        QStringLiteral("Please make sure that the Microsoft XML Parser 3 (MSXML3) is installed and working.\r\n\r\n");
    record.Show();
    return true;
}

int Main(std::function<QList<QWidget*>()> pages)
{
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Claim::ActivatedOther)
        return 0;

    cError record;
    if (reportXmlParserFailure())
        return 1;

    // Becomes null when the window is destroyed, which is what the handlers below test before they
    // use it.
    QPointer<frmFrame> window;
    try {
        CMain::Options options;
        options.pages = std::move(pages);
        const CMain startup(options);
        if (!startup.succeeded())
            return 1;
        window = startup.mainWindow();
    } catch (...) {
        ErrorBranches::logAndReport(QStringLiteral("modMain::Main"), std::current_exception(), record);
        return 1;
    }
    QObject::connect(&instance, &SingleInstance::activateRequested, window, [window] {
        if (window)
            window->activateFromOutside();
    });
    // The desktop's shutdown takes the same close path as the user's.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, window, [window](QSessionManager&) {
        if (window)
            window->close();
    });
    // So does a signal to end (a logout, kill, Ctrl+C, a closed terminal).
    const auto endRequests = leaveOnExitSignals(window);
    return QApplication::exec();
}

} // namespace modMain
