#pragma once

#include "core/cError.h"

#include <QObject>
#include <QPointer>
#include <functional>

class frmFrame;
class frmStartScreen;
class QWidget;

// The start-up object: creating it creates the program-wide objects, shows the start screen, loads and
// shows the main window and offers every published service to every caller. It lives only while
// start-up runs; the main window then stays open by itself.
class CMain : public QObject {
    Q_OBJECT
public:
    struct Options {
        // A uniform number in [0, 1) for the start screen's activity bar.
        std::function<double()> random;
        // The module pages in control order; empty for the program's own.
        std::function<QList<QWidget*>()> pages;
    };

    CMain();
    explicit CMain(Options options);
    ~CMain() override;

    // False when start-up failed; the failure was logged and shown, and the program ends.
    bool succeeded() const noexcept { return m_succeeded; }
    // The main window, shown; null after a failure.
    frmFrame* mainWindow() const { return m_frame; }

private slots:
    void ShowStartupMessage(const QString& message);

private:
    void Class_Initialize();

    Options m_options;
    cError m_error;
    QPointer<frmStartScreen> m_startScreen;
    QPointer<frmFrame> m_frame;
    bool m_succeeded = false;
};
