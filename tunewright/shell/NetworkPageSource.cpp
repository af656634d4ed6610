#include "shell/NetworkPageSource.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>

namespace {

constexpr int MaxRedirects = 5;
// A chunk-size line is a few hex digits; a longer one is not HTTP.
constexpr qsizetype MaxChunkLine = 1024;
// What the socket holds for us between reads; the kernel keeps the rest until we ask.
constexpr qint64 SocketBuffer = 16 * 1024;

// Where the header block ends (just after its empty line), or -1 while it is incomplete. Bare line
// feeds are taken as line ends too.
qsizetype headEnd(const QByteArray& bytes)
{
    const qsizetype crlf = bytes.indexOf("\r\n\r\n");
    const qsizetype lf = bytes.indexOf("\n\n");
    if (crlf < 0)
        return lf < 0 ? -1 : lf + 2;
    return lf < 0 || crlf + 4 < lf + 2 ? crlf + 4 : lf + 2;
}

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

NetworkPageSource::NetworkPageSource(QObject* parent) : PageSource(parent)
{
    m_deadline.setSingleShot(true);
    // Past the deadline no page has come, whatever is still trickling in.
    connect(&m_deadline, &QTimer::timeout, this, [this] { finish(false); });
}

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
    if (!isHttp(address)) {
        emit finished();
        return;
    }
    m_redirects = 0;
    m_deadline.start(m_deadlineMs);
    request(address);
}

bool NetworkPageSource::busy() const
{
    return m_stage != Stage::Idle;
}

void NetworkPageSource::stop()
{
    m_deadline.stop();
    dropSocket();
    m_stage = Stage::Idle;
    m_pending.clear();
}

void NetworkPageSource::dropSocket()
{
    if (!m_socket)
        return;
    QTcpSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void NetworkPageSource::request(const QUrl& url)
{
    dropSocket();
    m_url = url;
    m_stage = Stage::Head;
    m_pending.clear();
    m_status = 0;
    m_bodyLeft = -1;
    m_chunked = false;
    m_chunk = Chunk::Size;
    m_chunkLeft = 0;
    m_body.clear();

    const bool secure = url.scheme().toLower() == QLatin1String("https");
    if (secure && !QSslSocket::supportsSsl()) {
        finish(false);
        return;
    }
    QTcpSocket* socket = secure ? new QSslSocket(this) : new QTcpSocket(this);
    m_socket = socket;
    socket->setReadBufferSize(SocketBuffer);
    connect(socket, &QTcpSocket::readyRead, this, &NetworkPageSource::readSome);
    connect(socket, &QTcpSocket::disconnected, this, &NetworkPageSource::closed);
    connect(socket, &QTcpSocket::errorOccurred, this, &NetworkPageSource::closed);
    const quint16 port = static_cast<quint16>(url.port(secure ? 443 : 80));
    if (secure) {
        // The certificate is checked against the host as usual; a failed check ends the fetch.
        auto* ssl = static_cast<QSslSocket*>(socket);
        connect(ssl, &QSslSocket::encrypted, this, &NetworkPageSource::sendRequest);
        ssl->connectToHostEncrypted(url.host(), port);
    } else {
        connect(socket, &QTcpSocket::connected, this, &NetworkPageSource::sendRequest);
        socket->connectToHost(url.host(), port);
    }
}

void NetworkPageSource::sendRequest()
{
    if (!m_socket)
        return;
    // Both parts come percent-encoded from the parsed address, so nothing in them can break a line.
    QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (m_url.hasQuery())
        target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
    const QByteArray host = m_url.adjusted(QUrl::RemoveUserInfo).authority(QUrl::FullyEncoded).toLatin1();
    m_socket->write("GET " + target + " HTTP/1.1\r\nHost: " + host +
                    "\r\nUser-Agent: Tunewright\r\nAccept: text/html, */*\r\nAccept-Encoding: identity\r\n"
                    "Connection: close\r\n\r\n");
}

void NetworkPageSource::readSome()
{
    while (m_socket && m_stage != Stage::Idle) {
        if (m_stage == Stage::Head) {
            if (readHead())
                continue;
            if (m_stage != Stage::Head || !m_socket || m_socket->bytesAvailable() == 0)
                return;
            // One byte past the limit tells a head too long from one that just fits.
            m_pending += m_socket->read(MaxHead + 1 - m_pending.size());
        } else {
            readBody();
            if (m_stage != Stage::Body || !m_socket || m_socket->bytesAvailable() == 0)
                return;
            m_pending += m_socket->read(SocketBuffer);
        }
    }
}

void NetworkPageSource::closed()
{
    if (m_stage == Stage::Idle || !m_socket)
        return;
    // What the socket still holds belongs to the reply.
    readSome();
    if (m_stage == Stage::Body)
        finish(true);
    else if (m_stage == Stage::Head)
        finish(false);
}

bool NetworkPageSource::readHead()
{
    const qsizetype end = headEnd(m_pending);
    if (end < 0 || end > MaxHead) {
        // A version page needs a few hundred bytes of headers; a reply with more is refused.
        if (end > MaxHead || m_pending.size() > MaxHead)
            finish(false);
        return false;
    }
    const QList<QByteArray> lines = m_pending.left(end).split('\n');
    m_pending.remove(0, end);

    const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
    bool numeric = false;
    const int code = status.value(1).toInt(&numeric);
    if (!status.value(0).startsWith("HTTP/1.") || !numeric || code < 100 || code > 999) {
        finish(false);
        return false;
    }
    QByteArray location;
    QByteArray transfer;
    QByteArray length;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "location")
            location = value;
        else if (name == "transfer-encoding")
            transfer = value.toLower();
        else if (name == "content-length")
            length = value;
    }
    // An interim answer: the real one follows.
    if (code < 200)
        return true;
    m_status = code;

    if (code >= 300 && code < 400 && !location.isEmpty() && m_redirects < MaxRedirects) {
        const QUrl next = m_url.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
        // As browsers do, never from https back to plain http.
        const bool downgrade =
            m_url.scheme().toLower() == QLatin1String("https") && next.scheme().toLower() != QLatin1String("https");
        if (isHttp(next) && !downgrade) {
            ++m_redirects;
            request(next);
            return false;
        }
    }

    m_stage = Stage::Body;
    m_chunked = transfer.endsWith("chunked");
    if (!m_chunked && !length.isEmpty()) {
        bool valid = false;
        const qint64 size = length.toLongLong(&valid);
        m_bodyLeft = valid && size >= 0 ? size : -1;
    }
    if (code == 204 || code == 304 || m_bodyLeft == 0) {
        finish(true);
        return false;
    }
    return true;
}

void NetworkPageSource::readBody()
{
    while (m_stage == Stage::Body && !m_pending.isEmpty()) {
        if (!m_chunked) {
            const QByteArray part = m_bodyLeft < 0 ? m_pending : m_pending.left(m_bodyLeft);
            m_pending.remove(0, part.size());
            if (m_bodyLeft >= 0)
                m_bodyLeft -= part.size();
            appendBody(part);
            if (m_stage == Stage::Body && m_bodyLeft == 0)
                finish(true);
            continue;
        }
        switch (m_chunk) {
        case Chunk::Size: {
            const qsizetype lineEnd = m_pending.indexOf('\n');
            if (lineEnd < 0) {
                if (m_pending.size() > MaxChunkLine)
                    finish(true);
                return;
            }
            const QByteArray line = m_pending.left(lineEnd).split(';').value(0).trimmed();
            m_pending.remove(0, lineEnd + 1);
            bool valid = false;
            const qint64 size = line.toLongLong(&valid, 16);
            // The last chunk, or one that makes no sense: the page is what came so far.
            if (!valid || size <= 0) {
                finish(true);
                return;
            }
            m_chunkLeft = size;
            m_chunk = Chunk::Data;
            break;
        }
        case Chunk::Data: {
            const QByteArray part =
                m_pending.left(static_cast<qsizetype>(std::min<qint64>(m_chunkLeft, m_pending.size())));
            m_pending.remove(0, part.size());
            m_chunkLeft -= part.size();
            if (m_chunkLeft == 0)
                m_chunk = Chunk::DataEnd;
            appendBody(part);
            break;
        }
        case Chunk::DataEnd: {
            const qsizetype lineEnd = m_pending.indexOf('\n');
            if (lineEnd < 0) {
                if (m_pending.size() > 2)
                    finish(true);
                return;
            }
            m_pending.remove(0, lineEnd + 1);
            m_chunk = Chunk::Size;
            break;
        }
        }
    }
}

void NetworkPageSource::appendBody(const QByteArray& bytes)
{
    m_body += bytes.left(MaxBody - m_body.size());
    // A version page is a few hundred bytes: the page is its first MaxBody bytes, and the transfer ends.
    if (m_body.size() >= MaxBody)
        finish(true);
}

void NetworkPageSource::finish(bool fromServer)
{
    if (m_stage == Stage::Idle)
        return;
    m_stage = Stage::Idle;
    m_deadline.stop();
    dropSocket();
    m_pending.clear();
    // Any answer with an HTTP status came from a web server, a 404 page included.
    if (fromServer && m_status != 0) {
        m_domain = m_url.host();
        m_elements = HtmlDocument::elementsInDocumentOrder(m_body);
    }
    emit finished();
}
