/*
 * Keeps the routes, hit counts and request log behind one mutex, since the test thread sets routes
 * and reads results while the server thread looks routes up and records requests. It also owns the
 * thread that runs the HttpWorker. start and stop call the worker with blocking queued calls, so
 * listening and shutdown are done on that thread before either returns. The serve helpers build a
 * Route for setRoute, and throttle, delay, stall, hold and release each change one field under the
 * lock.
 */
#include "tests/support/localhttpserver.h"

#include "tests/support/httpworker.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>

namespace {

QString withoutQuery(const QString &path)
{
    // Everything before the first '?': '/a?b=1' gives '/a', and a path without '?' comes back
    // whole.
    return path.section(QLatin1Char('?'), 0, 0);
}

} // namespace

LocalHttpServer::LocalHttpServer(QObject *parent)
    : QObject(parent)
{
}

LocalHttpServer::~LocalHttpServer()
{
    stop();
}

bool LocalHttpServer::start()
{
    if (m_thread)
        return true;
    m_thread = new QThread;
    m_thread->setObjectName(QStringLiteral("LocalHttpServer"));
    // Created without a parent, since an object with one cannot be moved to another thread; stop
    // deletes it.
    m_worker = new HttpWorker(this);
    m_worker->moveToThread(m_thread);
    m_thread->start();
    quint16 port = 0;
    // Blocks until listen has run on the server thread, which keeps the captured reference to port
    // valid.
    QMetaObject::invokeMethod(m_worker, [this, &port] { port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
    m_port = port;
    // A failed listen tears the thread down again, leaving nothing running.
    if (m_port == 0)
        stop();
    return m_port != 0;
}

void LocalHttpServer::stop()
{
    if (!m_thread)
        return;
    // Shutdown runs on the server thread, where the listener and connections live, before that
    // thread's event loop is quit.
    QMetaObject::invokeMethod(m_worker, [this] { m_worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
    m_port = 0;
}

bool LocalHttpServer::isRunning() const
{
    return m_port != 0;
}

quint16 LocalHttpServer::port() const
{
    return m_port;
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString LocalHttpServer::url(const QString &path) const
{
    return baseUrl() + path;
}

void LocalHttpServer::setRoute(const QString &path, const Route &route)
{
    QMutexLocker lock(&m_mutex);
    m_routes.insert(path, route);
}

void LocalHttpServer::removeRoute(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_routes.remove(path);
}

void LocalHttpServer::serveData(const QString &path, const QByteArray &body, const QByteArray &contentType)
{
    Route route;
    route.body = body;
    route.contentType = contentType;
    setRoute(path, route);
}

void LocalHttpServer::serveFile(const QString &path, const QString &filePath, const QByteArray &contentType)
{
    Route route;
    route.filePath = filePath;
    route.contentType = contentType;
    setRoute(path, route);
}

void LocalHttpServer::serveFolder(const QString &prefix, const QString &folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files);
    for (const QFileInfo &file : files)
        serveFile(prefix + QLatin1Char('/') + file.fileName(), file.absoluteFilePath(), contentTypeFor(file.fileName()));
}

void LocalHttpServer::serveStatus(const QString &path, int status, const QByteArray &reason, const QByteArray &body)
{
    Route route;
    route.status = status;
    route.reason = reason;
    route.body = body;
    route.contentType = "text/plain";
    setRoute(path, route);
}

void LocalHttpServer::serveEndless(const QString &path, const QByteArray &body, const QByteArray &contentType,
                                   qint64 bytesPerSecond)
{
    Route route;
    route.body = body;
    route.contentType = contentType;
    route.bytesPerSecond = bytesPerSecond;
    route.endless = true;
    setRoute(path, route);
}

void LocalHttpServer::redirect(const QString &path, const QString &target, int status)
{
    Route route;
    route.status = status;
    route.contentType = "text/plain";
    route.headers.append({"Location", target.toUtf8()});
    setRoute(path, route);
}

void LocalHttpServer::throttle(const QString &path, qint64 bytesPerSecond)
{
    QMutexLocker lock(&m_mutex);
    // operator[] creates a default route for an unset path: an empty body with status 200.
    m_routes[path].bytesPerSecond = bytesPerSecond;
}

void LocalHttpServer::delay(const QString &path, int milliseconds)
{
    QMutexLocker lock(&m_mutex);
    m_routes[path].delayMs = milliseconds;
}

void LocalHttpServer::stall(const QString &path, qint64 bytesBeforeStall)
{
    QMutexLocker lock(&m_mutex);
    m_routes[path].stallAfterBytes = bytesBeforeStall;
}

void LocalHttpServer::hold(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_routes[path].held = true;
}

void LocalHttpServer::release(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        m_routes[path].held = false;
    }
    // Emitted after the lock is let go; connections on the server thread get it through their
    // event loop, and their findRoute then sees held already false.
    emit released();
}

int LocalHttpServer::hits(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    return m_hits.value(path);
}

QList<LocalHttpServer::Request> LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void LocalHttpServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // recordRequest fills both together, and they are cleared together here.
    m_hits.clear();
}

QByteArray LocalHttpServer::contentTypeFor(const QString &fileName)
{
    static const QHash<QString, QByteArray> types{
        {"mp4", "video/mp4"}, {"m4v", "video/mp4"}, {"webm", "video/webm"}, {"mkv", "video/x-matroska"},
        {"m4a", "audio/mp4"}, {"mp3", "audio/mpeg"}, {"ogg", "audio/ogg"}, {"wav", "audio/wav"},
        {"mpd", "application/dash+xml"}, {"m4s", "video/iso.segment"}, {"vtt", "text/vtt"},
        {"srt", "application/x-subrip"}, {"html", "text/html; charset=utf-8"},
        {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"}, {"webp", "image/webp"},
        {"rss", "application/rss+xml"}, {"xml", "application/xml"}, {"json", "application/json"},
        {"txt", "text/plain"}, {"pac", "application/x-ns-proxy-autoconfig"}};
    // The suffix is lower-cased, so 'Clip.MP4' maps to video/mp4; an unknown or missing suffix
    // gives application/octet-stream.
    return types.value(QFileInfo(fileName).suffix().toLower(), "application/octet-stream");
}

bool LocalHttpServer::findRoute(const QString &path, Route *route) const
{
    QMutexLocker lock(&m_mutex);
    auto found = m_routes.constFind(path);
    if (found == m_routes.constEnd())
        found = m_routes.constFind(withoutQuery(path));
    if (found == m_routes.constEnd())
        return false;
    *route = found.value();
    return true;
}

void LocalHttpServer::recordRequest(const Request &request)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(request);
    // Keyed without the query, so '/a?x=1' and '/a?x=2' both count toward hits("/a").
    ++m_hits[withoutQuery(request.path)];
}
