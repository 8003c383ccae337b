/*
 * Answers one HTTP request on a socket handed over by the server thread. readRequest buffers bytes
 * up to the blank line that ends the head, then parses and records the request, and
 * answerOnceReleased takes the route, waiting on the server's released signal while that route is
 * held. answer opens the body, picks a byte range and sends the head; pump then writes the body in
 * chunks as the socket drains or the throttle timer ticks. finish closes the socket, and its
 * disconnected signal deletes the connection.
 */
#include "tests/support/httpconnection.h"

#include <QBuffer>
#include <QFile>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTimer>

#include <limits>

namespace {

// The most bytes one pump writes, and the unwritten backlog above which pump waits for the next
// bytesWritten.
constexpr qint64 chunkSize = 64 * 1024;
// Period of the throttle timer; allowance also grants one tick ahead, so the first pump sends at
// once.
constexpr int throttleTickMs = 20;

QByteArray standardReason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

} // namespace

HttpConnection::HttpConnection(QTcpSocket *socket, LocalHttpServer *server, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_server(server)
{
    m_socket->setParent(this);
    connect(m_socket, &QTcpSocket::readyRead, this, &HttpConnection::readRequest);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &HttpConnection::pump);
    connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    readRequest();
}

HttpConnection::~HttpConnection()
{
    m_socket->abort();
}

void HttpConnection::readRequest()
{
    // Only the first request is answered; anything sent after it is ignored.
    if (m_answered)
        return;
    m_buffer += m_socket->readAll();
    const int end = m_buffer.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head over 64 KiB with no end yet closes the connection unanswered.
        if (m_buffer.size() > 64 * 1024)
            finish();
        return;
    }
    m_answered = true;
    if (!parseRequest(m_buffer.left(end))) {
        sendHead(400, standardReason(400), 0, {});
        finish();
        return;
    }
    m_server->recordRequest(m_request);
    // Listening before the route is read, so that no release goes unseen.
    connect(m_server, &LocalHttpServer::released, this, &HttpConnection::answerOnceReleased);
    answerOnceReleased();
}

void HttpConnection::answerOnceReleased()
{
    if (m_routeTaken)
        return;
    const bool found = m_server->findRoute(m_request.path, &m_route);
    // Still held: stay connected to released and try again on the next release.
    if (found && m_route.held)
        return;
    // A release queued before this one may still arrive.
    m_routeTaken = true;
    disconnect(m_server, &LocalHttpServer::released, this, nullptr);
    if (!found)
        answerNotFound();
    else
        QTimer::singleShot(m_route.delayMs, this, &HttpConnection::answer);
}

bool HttpConnection::parseRequest(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() < 3)
        return false;
    m_request.method = requestLine.at(0).toUpper();
    m_request.path = QString::fromUtf8(requestLine.at(1));
    // Proxy form: the address names the host; the routes answer by path.
    static const QRegularExpression origin(QStringLiteral("^http://[^/]+"));
    if (m_request.path.contains(origin)) {
        m_request.proxyTarget = m_request.path;
        m_request.path.remove(origin);
        if (m_request.path.isEmpty())
            m_request.path = QStringLiteral("/");
    }
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        // Lines without a name are skipped; only the first colon splits, so a value may contain
        // more colons.
        if (colon > 0)
            m_request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    return m_request.path.startsWith(QLatin1Char('/'));
}

void HttpConnection::answerNotFound()
{
    // A fresh route, so nothing of a found route (delay, throttle, stall, extra headers) carries
    // into the 404.
    m_route = LocalHttpServer::Route();
    m_route.status = 404;
    m_route.body = "Not Found";
    m_route.contentType = "text/plain";
    answer();
}

bool HttpConnection::openBody()
{
    // A file is opened per request, so a missing or unreadable file makes answer fall back to 404.
    if (m_route.filePath.isEmpty()) {
        auto *buffer = new QBuffer;
        buffer->setData(m_route.body);
        m_body.reset(buffer);
    } else {
        m_body = std::make_unique<QFile>(m_route.filePath);
    }
    return m_body->open(QIODevice::ReadOnly);
}

HttpConnection::ByteRange HttpConnection::rangeFor(qint64 size) const
{
    ByteRange range{0, size, false, true};
    const QByteArray header = m_request.headers.value("range");
    // Ranges apply only to 200 routes and to a single range; in any other case, or when there is
    // no dash, the whole body is sent.
    if (m_route.status != 200 || !header.startsWith("bytes=") || header.contains(','))
        return range;
    const QByteArray rangeText = header.mid(6).trimmed();
    const int dash = rangeText.indexOf('-');
    if (dash < 0)
        return range;
    const QByteArray first = rangeText.left(dash).trimmed();
    const QByteArray last = rangeText.mid(dash + 1).trimmed();
    range.partial = true;
    if (first.isEmpty()) {                      // "bytes=-n": the last n bytes
        // Example: size 1000 and 'bytes=-300' give start 700 and length 300; 'bytes=-0' gives
        // length 0 and so a 416.
        const qint64 suffix = qMin(last.toLongLong(), size);
        range.start = size - suffix;
        range.length = suffix;
        range.satisfiable = suffix > 0;
        return range;
    }
    range.start = first.toLongLong();
    // Example: size 1000 with 'bytes=200-' or 'bytes=200-5000' gives bytes 200 to 999, length 800;
    // 'bytes=1000-' starts past the end and is unsatisfiable.
    const qint64 end = last.isEmpty() ? size - 1 : qMin(last.toLongLong(), size - 1);
    range.satisfiable = range.start < size && end >= range.start;
    range.length = range.satisfiable ? end - range.start + 1 : 0;
    return range;
}

void HttpConnection::answer()
{
    if (!openBody()) {
        answerNotFound();
        return;
    }
    if (m_route.endless) {
        answerEndlessly();
        return;
    }
    const qint64 size = m_body->size();
    const ByteRange range = rangeFor(size);
    QList<QPair<QByteArray, QByteArray>> headers = m_route.headers;
    headers.append({"Content-Type", m_route.contentType});
    if (!range.satisfiable) {
        headers.append({"Content-Range", "bytes */" + QByteArray::number(size)});
        sendHead(416, standardReason(416), 0, headers);
        finish();
        return;
    }
    int status = m_route.status;
    if (range.partial) {
        status = 206;
        headers.append({"Content-Range", QStringLiteral("bytes %1-%2/%3")
                                             .arg(range.start).arg(range.start + range.length - 1).arg(size)
                                             .toLatin1()});
    }
    // A 206 always takes the standard phrase; the route's own reason is used only for a whole
    // answer.
    const QByteArray reason = m_route.reason.isEmpty() || range.partial ? standardReason(status) : m_route.reason;
    sendHead(status, reason, range.length, headers);
    if (m_request.method == "HEAD") {
        finish();
        return;
    }
    m_body->seek(range.start);
    sendBody(range.length);
}

void HttpConnection::answerEndlessly()
{
    sendHead(m_route.status, m_route.reason.isEmpty() ? standardReason(m_route.status) : m_route.reason, -1,
             m_route.headers + QList<QPair<QByteArray, QByteArray>>{{"Content-Type", m_route.contentType}});
    // An empty body cannot be repeated, so the answer ends after the head.
    if (m_request.method == "HEAD" || m_body->size() == 0) {
        finish();
        return;
    }
    // The largest count stands for no end, so pump does not finish on its own and the client's
    // disconnect ends the answer.
    sendBody(std::numeric_limits<qint64>::max());
}

void HttpConnection::sendBody(qint64 length)
{
    m_remaining = length;
    m_stallBudget = m_route.stallAfterBytes;
    m_clock.start();
    if (m_route.bytesPerSecond > 0) {
        // Once the allowance runs out nothing is written, so bytesWritten stops firing; the timer
        // keeps calling pump.
        m_throttle = new QTimer(this);
        connect(m_throttle, &QTimer::timeout, this, &HttpConnection::pump);
        m_throttle->start(throttleTickMs);
    }
    pump();
}

void HttpConnection::sendHead(int status, const QByteArray &reason, qint64 length,
                              const QList<QPair<QByteArray, QByteArray>> &headers)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason + "\r\n";
    for (const auto &header : headers)
        head += header.first + ": " + header.second + "\r\n";
    if (length >= 0)
        head += "Content-Length: " + QByteArray::number(length) + "\r\nAccept-Ranges: bytes\r\n";
    head += "Connection: close\r\n\r\n";
    m_socket->write(head);
}

qint64 HttpConnection::allowance()
{
    qint64 budget = m_remaining;
    if (m_route.bytesPerSecond > 0) {
        // What the rate allows since the body began, with one tick of head start.
        const qint64 earned = m_route.bytesPerSecond * (m_clock.elapsed() + throttleTickMs) / 1000;
        budget = qMin(budget, earned - m_sent);
    }
    if (m_stallBudget >= 0)
        budget = qMin(budget, m_stallBudget - m_sent);
    return qMax<qint64>(0, qMin(budget, chunkSize));
}

void HttpConnection::pump()
{
    if (!m_body || m_socket->bytesToWrite() > chunkSize)
        return;
    const qint64 count = allowance();
    // Rewinding an exhausted endless body before reading makes it repeat.
    if (m_route.endless && m_body->atEnd())
        m_body->seek(0);
    if (count > 0) {
        const QByteArray chunk = m_body->read(count);
        m_socket->write(chunk);
        m_sent += chunk.size();
        m_remaining -= chunk.size();
    }
    if (m_remaining <= 0)
        finish();
}

void HttpConnection::finish()
{
    // Without a body, later pump calls from bytesWritten or the timer return at once.
    m_body.reset();
    if (m_throttle)
        m_throttle->stop();
    m_socket->disconnectFromHost();
}
