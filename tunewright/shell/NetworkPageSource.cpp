#include "shell/NetworkPageSource.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// A version page is a few hundred bytes; more is not read.
constexpr qsizetype MaxBody = 64 * 1024;
constexpr int TransferTimeoutMs = 30000;

} // namespace

NetworkPageSource::NetworkPageSource(QObject* parent) : PageSource(parent) {}

NetworkPageSource::~NetworkPageSource()
{
    stop();
}

void NetworkPageSource::navigate(const QString& url)
{
    stop();
    m_body.clear();
    m_elements.clear();
    m_domain.clear();
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        emit finished();
        return;
    }
    QNetworkRequest request(address);
    request.setTransferTimeout(TransferTimeoutMs);
    m_reply = m_network.get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkPageSource::readSome);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkPageSource::done);
}

bool NetworkPageSource::busy() const
{
    return m_reply && !m_reply->isFinished();
}

void NetworkPageSource::stop()
{
    if (!m_reply)
        return;
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void NetworkPageSource::readSome()
{
    const QByteArray chunk = m_reply->readAll();
    m_body += chunk.left(MaxBody - m_body.size());
}

void NetworkPageSource::done()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    readSome();
    // Any answer with an HTTP status came from a web server, a 404 page included.
    if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) {
        m_domain = reply->url().host();
        m_elements = HtmlDocument::elementsInDocumentOrder(m_body);
    }
    m_reply = nullptr;
    reply->deleteLater();
    emit finished();
}
