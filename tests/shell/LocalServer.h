/*
 * Lets tests exercise HTTP code without a network, on a port the system picks. Each request head
 * received is counted and stored, then answered, and the connection is closed. All of it runs on
 * socket signals, so nothing is accepted or answered until the test runs an event loop.
 */
#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>
#include <utility>

// An HTTP server inside the test on 127.0.0.1: answers every request with one canned response (or the
// one given for the request's path), or never answers.
class LocalServer : public QTcpServer {
public:
    QByteArray response;
    QHash<QByteArray, QByteArray> byPath;
    bool answer = true;
    int requests = 0;
    QList<QByteArray> heads;

    explicit LocalServer(QByteArray r = {}) : response(std::move(r))
    {
        // Port 0 asks for any free port, so parallel test runs do not collide; home reads back the
        // one chosen.
        EXPECT_TRUE(listen(QHostAddress::LocalHost, 0));
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray head = socket->readAll();
                    if (!head.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    heads << head;
                    // Checked after counting, so a test can tell that a silent server was reached.
                    if (!answer)
                        return;
                    socket->write(byPath.value(pathOf(head), response));
                    // The socket closes only after the pending bytes are written, so the response
                    // is not cut short.
                    socket->disconnectFromHost();
                });
            }
        });
    }
    // The path a request head asks for.
    static QByteArray pathOf(const QByteArray& head) { return head.split(' ').value(1); }
    QString home() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QString url() const { return home() + QStringLiteral("/software/twrversion.htm"); }
};

inline QByteArray httpResponse(const QByteArray& status, const QByteArray& body)
{
    // The length counts bytes, not characters, as HTTP requires, and the close header matches the
    // server's disconnect after each answer.
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// A version page naming Tunewright 1.5.2.
inline const QByteArray kGoodPage =
    "<!DOCTYPE html>\n<html>\n  <head>\n    <title>Version</title>\n"
    "    <meta name=\"Program\" content=\"Tunewright\">\n"
    "    <meta name=\"Version\" content=\"1.5.2\">\n  </head>\n  <body></body>\n</html>\n";
