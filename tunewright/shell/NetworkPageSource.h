#pragma once

#include "shell/PageSource.h"

#include <QByteArray>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// Fetches a page over http or https with a plain HTTP/1.1 GET and reads it with the HTML parser.
// Other schemes are refused without a request, as no page from a web server. Every reply is held to
// bounds: the status line and headers to MaxHead bytes, the body to its first MaxBody bytes (the
// transfer then ends), and the whole fetch, redirects included, to one deadline from navigate().
class NetworkPageSource : public PageSource {
    Q_OBJECT
public:
    static constexpr qsizetype MaxHead = 32 * 1024;
    static constexpr qsizetype MaxBody = 64 * 1024;
    static constexpr int DefaultDeadlineMs = 30000;

    explicit NetworkPageSource(QObject* parent = nullptr);
    ~NetworkPageSource() override;

    void navigate(const QString& url) override;
    bool busy() const override;
    void stop() override;
    QList<HtmlElement> elementsInDocumentOrder() const override { return m_elements; }
    QString domain() const override { return m_domain; }

    // How long a fetch may take in all; tests shorten it.
    void setDeadline(int milliseconds) { m_deadlineMs = milliseconds; }

private:
    enum class Stage { Idle, Head, Body };
    enum class Chunk { Size, Data, DataEnd };

    void request(const QUrl& url);
    void sendRequest();
    void readSome();
    void closed();
    bool readHead();
    void readBody();
    void appendBody(const QByteArray& bytes);
    // Ends the fetch; a reply from a web server leaves its host and the page read from its body.
    void finish(bool fromServer);
    void dropSocket();

    QPointer<QTcpSocket> m_socket;
    QTimer m_deadline;
    int m_deadlineMs = DefaultDeadlineMs;
    QUrl m_url;
    int m_redirects = 0;
    Stage m_stage = Stage::Idle;
    QByteArray m_pending; // received and not yet taken apart
    int m_status = 0;
    qint64 m_bodyLeft = -1; // bytes of a body with a length still to come; -1 until the connection closes
    bool m_chunked = false;
    Chunk m_chunk = Chunk::Size;
    qint64 m_chunkLeft = 0;
    QByteArray m_body;
    QList<HtmlElement> m_elements;
    QString m_domain;
};
