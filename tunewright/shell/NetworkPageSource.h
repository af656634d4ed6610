#pragma once

#include "shell/PageSource.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkReply;

// Fetches a page over http or https and reads it with the HTML parser. Other schemes are refused
// without a request, as no page from a web server.
class NetworkPageSource : public PageSource {
    Q_OBJECT
public:
    explicit NetworkPageSource(QObject* parent = nullptr);
    ~NetworkPageSource() override;

    void navigate(const QString& url) override;
    bool busy() const override;
    void stop() override;
    QList<HtmlElement> elementsInDocumentOrder() const override { return m_elements; }
    QString domain() const override { return m_domain; }

private:
    void readSome();
    void done();

    QNetworkAccessManager m_network;
    QPointer<QNetworkReply> m_reply;
    QByteArray m_body;
    QList<HtmlElement> m_elements;
    QString m_domain;
};
