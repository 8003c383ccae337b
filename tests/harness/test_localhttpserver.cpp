#include "tests/support/localhttpserver.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QElapsedTimer>
#include <QTcpSocket>

namespace {

// A status of 0 and an empty head mean no usable answer arrived; closed tells whether the server
// ended the connection.
struct Reply
{
    int status = 0;
    QByteArray reason;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
    bool closed = false;
};

QByteArray requestText(const QByteArray &method, const QString &path, const QByteArray &extra)
{
    // The final "\r\n" after extra ends the head, so extra must be whole header lines each ending
    // in "\r\n", or empty.
    return method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

void parseHead(const QByteArray &head, Reply *reply)
{
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = lines.value(0).trimmed();
    // For "HTTP/1.1 206 Partial Content" the second word gives 206, and the reason is everything
    // after the second space, so "Partial Content" stays whole.
    reply->status = statusLine.split(' ').value(1).toInt();
    reply->reason = statusLine.mid(statusLine.indexOf(' ', statusLine.indexOf(' ') + 1) + 1);
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        // Names are lowercased so lookups need no care for case; lines without a colon, such as an
        // empty last one, are skipped.
        if (colon > 0)
            reply->headers.insert(lines.at(i).left(colon).toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
}

// Reads until the server closes or waitMs pass without data.
QByteArray readUntilClosed(QTcpSocket &socket, int waitMs)
{
    QByteArray data;
    // The loop ends on a timeout or on the close; the final readAll picks up bytes that came with
    // the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(waitMs))
        data += socket.readAll();
    return data + socket.readAll();
}

// Blocking client on the test thread: the server must answer from its own.
Reply fetch(const LocalHttpServer &server, const QByteArray &method, const QString &path,
            const QByteArray &extra = QByteArray(), int waitMs = 15000)
{
    Reply reply;
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    if (!socket.waitForConnected(5000))
        return reply;
    socket.write(requestText(method, path, extra));
    const QByteArray data = readUntilClosed(socket, waitMs);
    reply.closed = socket.state() != QAbstractSocket::ConnectedState;
    // Without the blank line that ends the head nothing is parsed; the body is whatever followed
    // it.
    const int end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    parseHead(data.left(end), &reply);
    reply.body = data.mid(end + 4);
    return reply;
}

QByteArray sampleBody()
{
    QByteArray body;
    // 1000 bytes cycling a to z, so any slice is easy to predict and the file size is a round
    // 1000.
    for (int i = 0; i < 1000; ++i)
        body += char('a' + i % 26);
    return body;
}

} // namespace

class TestLocalHttpServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void servesFileAndMemoryBodies();
    void ranges_data();
    void ranges();
    void headHasHeadersOnly();
    void chosenStatusAndReason();
    void unknownPathAndMissingFileAre404();
    void redirectSendsLocation();
    void hitsCountedPerPathWithoutQuery();
    void delayHoldsTheAnswer();
    void throttleLimitsTheRate();
    void stallHangsUntilStop();
    void heldRequestsAreAnsweredOnRelease();
    void freshPortEachServer();

private:
    LocalHttpServer m_server;
    QString m_filePath;
};

void TestLocalHttpServer::initTestCase()
{
    QVERIFY(m_server.start());
    QVERIFY(m_server.port() > 0);
    m_filePath = TestSandbox::makeFolder("http") + "/sample.bin";
    QVERIFY(TestFiles::write(m_filePath, sampleBody()));
}

void TestLocalHttpServer::init()
{
    // Emptying the log before each test makes requests().value(0) and hits counts refer only to
    // the current test.
    m_server.clearRequests();
    m_server.serveFile("/sample.bin", m_filePath, "application/octet-stream");
}

void TestLocalHttpServer::servesFileAndMemoryBodies()
{
    m_server.serveData("/hello.txt", "hello", "text/plain");
    const Reply text = fetch(m_server, "GET", "/hello.txt");
    QCOMPARE(text.status, 200);
    QCOMPARE(text.body, QByteArray("hello"));
    QCOMPARE(text.headers.value("content-type"), QByteArray("text/plain"));
    QCOMPARE(text.headers.value("accept-ranges"), QByteArray("bytes"));

    const Reply file = fetch(m_server, "GET", "/sample.bin");
    QCOMPARE(file.status, 200);
    QCOMPARE(file.body, sampleBody());
    QCOMPARE(file.headers.value("content-length"), QByteArray("1000"));
}

void TestLocalHttpServer::ranges_data()
{
    QTest::addColumn<QByteArray>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<QByteArray>("contentRange");
    QTest::newRow("closed") << QByteArray("bytes=10-19") << 206 << 10LL << 10LL << QByteArray("bytes 10-19/1000");
    QTest::newRow("open end") << QByteArray("bytes=990-") << 206 << 990LL << 10LL << QByteArray("bytes 990-999/1000");
    // "bytes=-5" asks for the last five bytes: 1000 minus 5 gives start 995, hence "bytes
    // 995-999/1000".
    QTest::newRow("suffix") << QByteArray("bytes=-5") << 206 << 995LL << 5LL << QByteArray("bytes 995-999/1000");
    // An end past the size is cut to 999, leaving 500 bytes from 500.
    QTest::newRow("end past size") << QByteArray("bytes=500-5000") << 206 << 500LL << 500LL
                                   << QByteArray("bytes 500-999/1000");
    QTest::newRow("start past size") << QByteArray("bytes=1000-") << 416 << 0LL << 0LL << QByteArray("bytes */1000");
    // A list of ranges is not served in parts; the whole file comes back as 200 without
    // Content-Range.
    QTest::newRow("several ranges ignored") << QByteArray("bytes=0-1,5-6") << 200 << 0LL << 1000LL << QByteArray();
}

void TestLocalHttpServer::ranges()
{
    QFETCH(QByteArray, range);
    QFETCH(int, status);
    QFETCH(qint64, start);
    QFETCH(qint64, length);
    QFETCH(QByteArray, contentRange);
    const Reply reply = fetch(m_server, "GET", "/sample.bin", "Range: " + range + "\r\n");
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.body, sampleBody().mid(start, length));
    QCOMPARE(reply.headers.value("content-range"), contentRange);
    // A missing header reads as 0, which matches the 416 row's expected length.
    QCOMPARE(reply.headers.value("content-length").toLongLong(), length);
    // The server logs the request's own headers under lowercased names, so the Range sent is found
    // as "range".
    QCOMPARE(m_server.requests().value(0).headers.value("range"), range);
}

void TestLocalHttpServer::headHasHeadersOnly()
{
    const Reply reply = fetch(m_server, "HEAD", "/sample.bin");
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.headers.value("content-length"), QByteArray("1000"));
    QVERIFY(reply.body.isEmpty());
    QCOMPARE(m_server.requests().value(0).method, QByteArray("HEAD"));
}

void TestLocalHttpServer::chosenStatusAndReason()
{
    m_server.serveStatus("/teapot", 418, "I Am A Teapot", "short and stout");
    // The Range header is sent on purpose: a chosen-status route answers its whole body and
    // ignores it.
    const Reply reply = fetch(m_server, "GET", "/teapot", "Range: bytes=0-3\r\n");
    QCOMPARE(reply.status, 418);
    QCOMPARE(reply.reason, QByteArray("I Am A Teapot"));
    QCOMPARE(reply.body, QByteArray("short and stout"));
}

void TestLocalHttpServer::unknownPathAndMissingFileAre404()
{
    // A route whose file is missing answers 404 just like a path never registered.
    m_server.serveFile("/gone.mp4", m_filePath + ".missing", "video/mp4");
    for (const QString &path : {QString("/nothing-here"), QString("/gone.mp4")}) {
        const Reply reply = fetch(m_server, "GET", path);
        QCOMPARE(reply.status, 404);
        QCOMPARE(reply.reason, QByteArray("Not Found"));
    }
}

void TestLocalHttpServer::redirectSendsLocation()
{
    m_server.redirect("/old", m_server.url("/sample.bin"), 301);
    const Reply reply = fetch(m_server, "GET", "/old");
    QCOMPARE(reply.status, 301);
    QCOMPARE(reply.headers.value("location"), m_server.url("/sample.bin").toUtf8());
}

void TestLocalHttpServer::hitsCountedPerPathWithoutQuery()
{
    fetch(m_server, "GET", "/sample.bin");
    fetch(m_server, "GET", "/sample.bin?x=1");
    fetch(m_server, "HEAD", "/sample.bin");
    fetch(m_server, "GET", "/other");
    // The query string is not part of the route and HEAD counts too, so /sample.bin has 3 hits,
    // while requests() keeps all four with each path as sent.
    QCOMPARE(m_server.hits("/sample.bin"), 3);
    QCOMPARE(m_server.hits("/other"), 1);
    QCOMPARE(m_server.requests().size(), 4);
    QCOMPARE(m_server.requests().at(1).path, QString("/sample.bin?x=1"));
}

void TestLocalHttpServer::delayHoldsTheAnswer()
{
    m_server.delay("/sample.bin", 400);
    QElapsedTimer elapsed;
    elapsed.start();
    const Reply reply = fetch(m_server, "GET", "/sample.bin");
    QCOMPARE(reply.status, 200);
    // 390 rather than 400 leaves 10 ms for timer granularity.
    QVERIFY2(elapsed.elapsed() >= 390, qPrintable(QString::number(elapsed.elapsed())));
}

void TestLocalHttpServer::throttleLimitsTheRate()
{
    // 1000 bytes at 2000 bytes per second cannot arrive in under half a second.
    m_server.throttle("/sample.bin", 2000);
    QElapsedTimer elapsed;
    elapsed.start();
    const Reply reply = fetch(m_server, "GET", "/sample.bin");
    QCOMPARE(reply.body, sampleBody());
    // 450 rather than 500 leaves 50 ms of slack.
    QVERIFY2(elapsed.elapsed() >= 450, qPrintable(QString::number(elapsed.elapsed())));
}

void TestLocalHttpServer::stallHangsUntilStop()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    server.serveFile("/stall.bin", m_filePath, "application/octet-stream");
    // The route stops after 100 body bytes: the loop reads until the head and those 100 bytes
    // arrived, then nothing more may come within 300 ms though Content-Length says 1000, and the
    // connection stays open until stop.
    server.stall("/stall.bin", 100);

    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    QVERIFY(socket.waitForConnected(5000));
    socket.write(requestText("GET", "/stall.bin", QByteArray()));
    QByteArray data;
    while (!data.contains("\r\n\r\n") || data.size() - data.indexOf("\r\n\r\n") - 4 < 100) {
        QVERIFY(socket.waitForReadyRead(10000));
        data += socket.readAll();
    }
    QVERIFY(data.startsWith("HTTP/1.1 200 OK"));
    QVERIFY(data.contains("Content-Length: 1000"));
    QCOMPARE(data.size() - data.indexOf("\r\n\r\n") - 4, 100);
    QVERIFY(!socket.waitForReadyRead(300));   // nothing more while it hangs
    QCOMPARE(socket.state(), QAbstractSocket::ConnectedState);

    server.stop();
    // The socket may have seen the close already, so its state is checked before waiting for a
    // disconnect.
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000));
}

void TestLocalHttpServer::heldRequestsAreAnsweredOnRelease()
{
    // Hits are counted without the query, so both held requests show up as hits on /sample.bin
    // before either is answered.
    const QString held = QStringLiteral("/sample.bin?held");
    m_server.serveFile(held, m_filePath, "application/octet-stream");
    m_server.hold(held);
    QTcpSocket first;
    QTcpSocket second;
    for (QTcpSocket *socket : {&first, &second}) {
        socket->connectToHost(QHostAddress::LocalHost, m_server.port());
        QVERIFY(socket->waitForConnected(5000));
        socket->write(requestText("GET", held, QByteArray()));
        QVERIFY(socket->waitForBytesWritten(5000));
    }
    // Waiting for both hits makes sure the server has both held requests before the unheld fetch
    // below runs.
    QTRY_COMPARE_WITH_TIMEOUT(m_server.hits("/sample.bin"), 2, 15000);
    // Other routes are answered meanwhile; the held requests are not.
    QCOMPARE(fetch(m_server, "GET", "/sample.bin").body, sampleBody());
    // Nothing has arrived yet on either held socket.
    QVERIFY(!first.waitForReadyRead(0));
    QVERIFY(!second.waitForReadyRead(0));

    m_server.release(held);
    for (QTcpSocket *socket : {&first, &second}) {
        const QByteArray data = readUntilClosed(*socket, 15000);
        QVERIFY2(data.startsWith("HTTP/1.1 200 OK"), data.constData());
        QVERIFY(data.endsWith(sampleBody()));
    }
    // After release the route is no longer held, so a new request is answered at once.
    QCOMPARE(fetch(m_server, "GET", held).body, sampleBody());
}

void TestLocalHttpServer::freshPortEachServer()
{
    LocalHttpServer other;
    QVERIFY(other.start());
    // A second server gets a port of its own; baseUrl is the loopback address with that port, and
    // after stop the server reports it is not running.
    QVERIFY(other.port() != m_server.port());
    QCOMPARE(other.baseUrl(), QString("http://127.0.0.1:%1").arg(other.port()));
    other.stop();
    QVERIFY(!other.isRunning());
}

POMAREL_TEST_GUILESS_MAIN(TestLocalHttpServer)
#include "test_localhttpserver.moc"
