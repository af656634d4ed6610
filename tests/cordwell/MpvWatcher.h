#pragma once

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

#include <algorithm>
#include <optional>

// A second client on a real player's socket that follows the position as the player reports it, so a test
// reads where a file began to play from the player's own event rather than from a clock.
class MpvWatcher {
public:
    explicit MpvWatcher(const QString& socketPath)
    {
        m_socket.connectToServer(socketPath);
        if (!m_socket.waitForConnected(5000))
            return;
        m_socket.write(R"({"command":["observe_property",1,"time-pos"],"request_id":1})"
                       "\n");
        // The player takes a connection on in its own time: only its answer shows that it sends this client
        // what happens from now on.
        const QDeadlineTimer deadline(10000);
        while (!m_watching && !deadline.hasExpired()) {
            if (!m_socket.canReadLine() &&
                !m_socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                break;
            while (m_socket.canReadLine())
                if (QJsonDocument::fromJson(m_socket.readLine())
                        .object()
                        .value(QStringLiteral("request_id"))
                        .toInteger() == 1)
                    m_watching = true;
        }
    }

    bool connected() const { return m_watching; }

    // The first position, in seconds, of the next file that starts: where it began to play.
    std::optional<double> nextStartPosition(int timeoutMs = 10000)
    {
        const QDeadlineTimer deadline(timeoutMs);
        bool started = false;
        for (;;) {
            while (m_socket.canReadLine()) {
                const QJsonObject event = QJsonDocument::fromJson(m_socket.readLine()).object();
                const QString name = event.value(QStringLiteral("event")).toString();
                if (name == QStringLiteral("start-file"))
                    started = true;
                else if (started && name == QStringLiteral("property-change") &&
                         event.value(QStringLiteral("name")).toString() == QStringLiteral("time-pos") &&
                         event.value(QStringLiteral("data")).isDouble())
                    return event.value(QStringLiteral("data")).toDouble();
            }
            if (deadline.hasExpired() ||
                !m_socket.waitForReadyRead(static_cast<int>(std::max<qint64>(1, deadline.remainingTime()))))
                return std::nullopt;
        }
    }

private:
    QLocalSocket m_socket;
    bool m_watching = false;
};
