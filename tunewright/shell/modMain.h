#pragma once

#include <QList>
#include <functional>
#include <memory>

class ExitSignals;
class QWidget;
class frmFrame;

// The program's way in and its way out at once.
namespace modMain {

// The start procedure: single instance, XML parser probe, start-up. Returns the exit code. `pages` makes
// the main window's module pages in control order; empty for the window's own.
int Main(std::function<QList<QWidget*>()> pages = {});

// While the returned object lives, a signal to end (SIGTERM, SIGINT, SIGHUP) closes the window as File > Exit
// does, with nobody there to answer.
std::unique_ptr<ExitSignals> leaveOnExitSignals(frmFrame* window);

// Ends the program at once, without writing anything; does not return.
[[noreturn]] void endProgramNow();
// Tests replace the ending with a hook that must not return either (it throws); empty restores it.
void setEndProgramNow(std::function<void()> hook);

// Parses a tiny document to prove the XML parser works.
bool probeXmlParser();
// Tests make the probe fail; empty restores it.
void setXmlProbe(std::function<bool()> probe);
// The probe's failure box; false when the probe passes.
bool reportXmlParserFailure();

} // namespace modMain
