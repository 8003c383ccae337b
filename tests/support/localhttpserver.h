#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

class QThread;
class HttpWorker;

// HTTP/1.1 on 127.0.0.1 and a free port, served from a thread of its own so
// that it keeps answering while the test blocks (waitForFinished, QTest::qWait
// not needed). Routes are exact paths ("/clip.mp4"; a query string is matched
// first with, then without). Unknown paths get 404 Not Found.
//
//     LocalHttpServer server;
//     QVERIFY(server.start());
//     server.serveFile("/clip.mp4", clipPath, "video/mp4");
//     server.throttle("/clip.mp4", 200 * 1024);
//     runTool({"-o", out, "--", server.url("/clip.mp4")});
//     QCOMPARE(server.hits("/clip.mp4"), 1);
//
// Every file or body route answers HEAD and Range requests ("bytes=a-b",
// "bytes=a-", "bytes=-n": 206 with Content-Range; unsatisfiable: 416) and
// sends Accept-Ranges: bytes; an endless route neither.
//
// The server also plays a plain HTTP proxy: a request for a whole address
// ("GET http://any.host/clip.mp4") is answered from its routes by path and
// recorded with that address in proxyTarget, so a tool pointed at the server
// as its proxy can fetch pages of a host that does not exist.
class LocalHttpServer : public QObject
{
    Q_OBJECT
public:
    struct Route
    {
        QByteArray body;             // used when filePath is empty
        QString filePath;            // read at request time
        QByteArray contentType = "application/octet-stream";
        int status = 200;
        QByteArray reason;           // empty: the standard phrase
        qint64 bytesPerSecond = 0;   // 0: unthrottled
        int delayMs = 0;             // wait before the answer
        qint64 stallAfterBytes = -1; // >= 0: send headers and that many body bytes, then hang
        bool held = false;           // the answer waits until release()
        bool endless = false;        // the body over and over, with no length, until the client goes
        QList<QPair<QByteArray, QByteArray>> headers; // extra headers
    };

    struct Request
    {
        QByteArray method;
        QString path;                // with the query string
        QHash<QByteArray, QByteArray> headers; // lower-case names
        QString proxyTarget;         // the whole address of a proxy request, else empty
    };

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool start();
    // Closes every connection (stalled ones too) and stops the thread.
    void stop();
    bool isRunning() const;

    quint16 port() const;
    QString baseUrl() const;                // "http://127.0.0.1:<port>"
    QString url(const QString &path) const; // baseUrl() + path

    void setRoute(const QString &path, const Route &route);
    void removeRoute(const QString &path);
    void serveData(const QString &path, const QByteArray &body, const QByteArray &contentType);
    void serveFile(const QString &path, const QString &filePath, const QByteArray &contentType);
    // Every file of folder (not recursive) at prefix + "/" + file name, the
    // content type chosen from its extension.
    void serveFolder(const QString &prefix, const QString &folder);
    void serveStatus(const QString &path, int status, const QByteArray &reason = QByteArray(),
                     const QByteArray &body = QByteArray());
    void redirect(const QString &path, const QString &target, int status = 302);
    // A 200 answer without Content-Length that repeats body until the client
    // goes away; Range is not honoured.
    void serveEndless(const QString &path, const QByteArray &body, const QByteArray &contentType,
                      qint64 bytesPerSecond = 0);

    // Changes of an existing route.
    void throttle(const QString &path, qint64 bytesPerSecond);
    void delay(const QString &path, int milliseconds);
    void stall(const QString &path, qint64 bytesBeforeStall);
    // Requests of a held route are read and counted but not answered until
    // the test releases the route; those that came meanwhile are answered then.
    void hold(const QString &path);
    void release(const QString &path);

    // Requests counted per path, query string removed.
    int hits(const QString &path) const;
    QList<Request> requests() const;
    void clearRequests();

    static QByteArray contentTypeFor(const QString &fileName);

    // Used by the server thread.
    bool findRoute(const QString &path, Route *route) const;
    void recordRequest(const Request &request);

signals:
    // Emitted on the releasing thread; connections re-read their route.
    void released();

private:
    mutable QMutex m_mutex;
    QHash<QString, Route> m_routes;
    QHash<QString, int> m_hits;
    QList<Request> m_requests;
    QThread *m_thread = nullptr;
    HttpWorker *m_worker = nullptr;
    quint16 m_port = 0;
};
