#pragma once

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QMap>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <optional>

// A second client on a real player's socket that follows properties as the player reports them (the
// position unless told otherwise), so a test reads where a file began to play, or how long the playlist
// grew, from the player's own events rather than from a clock or a look now and then.
class MpvWatcher {
public:
    explicit MpvWatcher(const QString& socketPath, const QStringList& properties = {QStringLiteral("time-pos")})
    {
        m_socket.connectToServer(socketPath);
        if (!m_socket.waitForConnected(5000))
            return;
        for (qsizetype i = 0; i < properties.size(); ++i) {
            const QJsonObject request{
                {QStringLiteral("command"), QJsonArray{QStringLiteral("observe_property"), i + 1, properties[i]}},
                {QStringLiteral("request_id"), i + 1}};
            m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        }
        // The player takes a connection on in its own time: only its answer to the last request shows that
        // it sends this client what happens from now on.
        const qint64 last = properties.size();
        const QDeadlineTimer deadline(10000);
        while (!m_watching && !deadline.hasExpired()) {
            if (!m_socket.canReadLine() && !m_socket.waitForReadyRead(remaining(deadline)))
                break;
            while (m_socket.canReadLine())
                if (take().value(QStringLiteral("request_id")).toInteger() == last)
                    m_watching = true;
        }
    }

    bool connected() const { return m_watching; }

    // The first position, in seconds, of the next file that starts: where it began to play.
    std::optional<double> nextStartPosition(int timeoutMs = 10000)
    {
        const auto position = nextAfterStart(
            [](const QJsonObject& event) {
                return event.value(QStringLiteral("event")).toString() == QStringLiteral("property-change") &&
                       event.value(QStringLiteral("name")).toString() == QStringLiteral("time-pos") &&
                       event.value(QStringLiteral("data")).isDouble();
            },
            timeoutMs);
        if (!position)
            return std::nullopt;
        return position->value(QStringLiteral("data")).toDouble();
    }

    // Waits until the player, having started a file, rests with nothing left to play: whatever could come of
    // what it was given has come by then. False when `stop` answers true first, or at the timeout.
    bool restsAfterAFile(const std::function<bool()>& stop, int timeoutMs = 30000)
    {
        return nextAfterStart(
                   [](const QJsonObject& event) {
                       const QString name = event.value(QStringLiteral("event")).toString();
                       return name == QStringLiteral("idle") ||
                              (name == QStringLiteral("property-change") &&
                               event.value(QStringLiteral("name")).toString() == QStringLiteral("idle-active") &&
                               event.value(QStringLiteral("data")).toBool());
                   },
                   timeoutMs, stop)
            .has_value();
    }

    // The largest value a watched property has had since the watch began; 0 when it had none.
    double largest(const QString& property)
    {
        while (m_socket.waitForReadyRead(0) || m_socket.canReadLine())
            while (m_socket.canReadLine())
                take();
        return m_largest.value(property, 0);
    }

private:
    // The first line that `wanted` takes after the next file's start. None at the timeout, when the connection
    // ends, or when `stop` answers true first: it is asked between the player's lines, at least every tenth of a
    // second.
    std::optional<QJsonObject> nextAfterStart(const std::function<bool(const QJsonObject&)>& wanted, int timeoutMs,
                                              const std::function<bool()>& stop = {})
    {
        const QDeadlineTimer deadline(timeoutMs);
        bool started = false;
        for (;;) {
            while (m_socket.canReadLine()) {
                const QJsonObject event = take();
                if (event.value(QStringLiteral("event")).toString() == QStringLiteral("start-file"))
                    started = true;
                else if (started && wanted(event))
                    return event;
            }
            if ((stop && stop()) || deadline.hasExpired() || m_socket.state() != QLocalSocket::ConnectedState)
                return std::nullopt;
            m_socket.waitForReadyRead(stop ? static_cast<int>(std::min<qint64>(100, remaining(deadline)))
                                           : remaining(deadline));
        }
    }

    static int remaining(const QDeadlineTimer& deadline)
    {
        return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    }

    // The next line, its value noted when it reports a property.
    QJsonObject take()
    {
        const QJsonObject line = QJsonDocument::fromJson(m_socket.readLine()).object();
        if (line.value(QStringLiteral("event")).toString() == QStringLiteral("property-change") &&
            line.value(QStringLiteral("data")).isDouble()) {
            const QString name = line.value(QStringLiteral("name")).toString();
            m_largest[name] = std::max(m_largest.value(name, 0), line.value(QStringLiteral("data")).toDouble());
        }
        return line;
    }

    QLocalSocket m_socket;
    bool m_watching = false;
    QMap<QString, double> m_largest;
};
