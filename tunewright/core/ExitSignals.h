#pragma once

#include <QObject>

#include <initializer_list>
#include <utility>
#include <vector>

#include <signal.h>

class QSocketNotifier;

// Turns the signals that ask a program to end (a logout's SIGTERM, Ctrl+C's SIGINT, a closed terminal's
// SIGHUP) into a Qt signal of the event loop: the handler only writes the number to a pipe. A signal that
// is ignored when it is created stays ignored. One instance at a time; the previous handlers come back when
// it ends.
class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~ExitSignals() override;
    ExitSignals(const ExitSignals&) = delete;
    ExitSignals& operator=(const ExitSignals&) = delete;

signals:
    // In the event loop, once for each signal that came.
    void received(int signalNumber);

private:
    static void handler(int signalNumber);
    void readPipe();

    int m_readEnd = -1;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<std::pair<int, struct sigaction>> m_previous;
};
