#include "shell/CMain.h"

#include "core/ChangeManager.h"
#include "core/ErrorBranches.h"
#include "core/EventPump.h"
#include "core/ServiceManager.h"
#include "core/SettingsKeptAside.h"
#include "shell/FrameFunctions.h"
#include "shell/frmFrame.h"
#include "shell/frmStartScreen.h"
#include "shell/ucAppInfo.h"

#include <QLabel>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QTimer>
#include <memory>

CMain::CMain() : CMain(Options{}) {}

CMain::CMain(Options options) : m_options(std::move(options))
{
    if (!m_options.random)
        m_options.random = [] { return QRandomGenerator::global()->generateDouble(); };
    Class_Initialize();
}

CMain::~CMain()
{
    delete m_startScreen;
}

void CMain::Class_Initialize()
{
    try {
        // The program-wide objects live for the whole run.
        if (!g_pChangeManager)
            g_pChangeManager = std::make_unique<ChangeManager>();
        if (!g_pServiceManager)
            g_pServiceManager = std::make_unique<ServiceManager>();
        if (!g_pFrameFunctions)
            g_pFrameFunctions = std::make_unique<FrameFunctions>();

        // The settings documents kept aside while the program starts are told together, once it runs.
        const auto keptAside = std::make_shared<SettingsKeptAside>();

        m_startScreen = new frmStartScreen;
        m_startScreen->show();
        m_startScreen->messageLine()->setText(QStringLiteral("Loading ..."));
        m_startScreen->progressBar()->setMaximum(100);
        m_startScreen->progressBar()->setMinimum(0);
        m_startScreen->progressBar()->setValue(0);
        EventPump::run();

        m_frame = new frmFrame(m_options.pages ? m_options.pages() : QList<QWidget*>{});
        connect(m_frame, &frmFrame::ShowStartupMessage, this, &CMain::ShowStartupMessage);
        // The load runs before the window shows, so a stored place applies to an unplaced window.
        m_frame->load();
        m_frame->show();

        g_pServiceManager->Notify();

        disconnect(m_frame, &frmFrame::ShowStartupMessage, this, &CMain::ShowStartupMessage);
        delete m_startScreen;
        // From the event loop, where a signal to end the program also closes the message.
        QTimer::singleShot(0, m_frame, [keptAside, frame = m_frame] { keptAside->tell(frame); });
        m_succeeded = true;
    } catch (...) {
        ErrorBranches::logAndReport(QStringLiteral("CMain::Class_Initialize"), std::current_exception(), m_error);
        delete m_startScreen;
        delete m_frame;
    }
}

void CMain::ShowStartupMessage(const QString& message)
{
    if (!m_startScreen)
        return;
    QLabel* line = m_startScreen->messageLine();
    QProgressBar* bar = m_startScreen->progressBar();
    line->setText(message);
    // The bar would paint itself at once; it is painted with the text instead, in one go.
    bar->setUpdatesEnabled(false);
    bar->setValue(static_cast<int>(m_options.random() * 100));
    bar->setUpdatesEnabled(true);
    // While the main window holds the pump (showing itself, walking its pages) the text and the bar are
    // painted alone, so they still show without running other events.
    if (EventPump::held())
        m_startScreen->repaint(QRegion(QRect(line->mapTo(m_startScreen, QPoint()), line->size())) + bar->geometry());
    EventPump::run();
}
