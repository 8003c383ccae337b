#include "services/pactextfetcher.h"
#include "services/processvalues.h"
#include "services/proxydetection.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QElapsedTimer>
#include <QUrl>

namespace {
QStringList capturedMessages;

void captureMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedMessages << message;
}
}

class TestProxyDetection : public QObject
{
    Q_OBJECT

private:
    LocalHttpServer m_server;
    QtMessageHandler m_previousHandler = nullptr;

    static void setEnvironment(const QString &autoProxy, const QString &httpProxy)
    {
        qunsetenv("auto_proxy");
        qunsetenv("http_proxy");
        if (!autoProxy.isEmpty())
            qputenv("auto_proxy", autoProxy.toUtf8());
        if (!httpProxy.isEmpty())
            qputenv("http_proxy", httpProxy.toUtf8());
    }

    // "127.0.0.1:port" of an address on 127.0.0.1 with a port, else empty.
    static QString loopbackProxyOf(const QString &address)
    {
        const QUrl url(address);
        if (url.host() != QLatin1String("127.0.0.1") || url.port() < 100)
            return QString();
        return QStringLiteral("127.0.0.1:") + QString::number(url.port());
    }

    QString servePac(const QString &path, const QByteArray &text)
    {
        m_server.serveData(path, text, "application/x-ns-proxy-autoconfig");
        return m_server.url(path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.start());
    }

    void init()
    {
        PacTextFetcher::clearCache();
        m_server.clearRequests();
        capturedMessages.clear();
        m_previousHandler = qInstallMessageHandler(captureMessage);
    }

    void cleanup()
    {
        qInstallMessageHandler(m_previousHandler);
        setEnvironment(QString(), QString());
    }

    void loopbackProxyInConfigText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("proxy");
        QTest::newRow("socks5 first") << "SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080; DIRECT"
                                      << "socks5://127.0.0.1:1080";
        QTest::newRow("socks only") << "return \"SOCKS 127.0.0.1:7891\";" << "socks://127.0.0.1:7891";
        QTest::newRow("http proxy") << "PROXY 127.0.0.1:8087" << "127.0.0.1:8087";
        QTest::newRow("port of two digits") << "PROXY 127.0.0.1:80" << QString();
        QTest::newRow("six digits kept as text") << "PROXY 127.0.0.1:012345" << "127.0.0.1:012345";
        QTest::newRow("longer port cut to six") << "PROXY 127.0.0.1:1234567" << "127.0.0.1:123456";
        QTest::newRow("other host") << "PROXY 10.0.0.2:3128; DIRECT" << QString();
        QTest::newRow("lower case") << "socks5 127.0.0.1:1080" << "127.0.0.1:1080";
        // The dots match any character, but the rest is then no number.
        QTest::newRow("any character for the dots") << "PROXY 127x0y0z1:8080" << QString();
        QTest::newRow("odd match, next pattern") << "SOCKS5 127x0x0x1:1080; SOCKS 127.0.0.1:7891"
                                                 << "socks://127.0.0.1:7891";
        QTest::newRow("odd first match only") << "PROXY 127x0x0x1:1080; PROXY 127.0.0.1:8087" << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("garbage") << QString::fromLatin1("\x01\x02\xff{{{;;;") << QString();
    }

    void loopbackProxyInConfigText()
    {
        QFETCH(QString, text);
        QFETCH(QString, proxy);
        QCOMPARE(localProxyFromConfigText(text), proxy);
    }

    void manualServer_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("proxy");
        QTest::newRow("host and port") << "10.0.0.2:3128" << "10.0.0.2:3128";
        QTest::newRow("url kept as is") << "http://proxy.lan:3128" << "http://proxy.lan:3128";
        QTest::newRow("colon at 1") << "a:8080" << QString();
        QTest::newRow("colon at 0") << ":8080" << QString();
        QTest::newRow("no colon") << "proxy.lan" << QString();
    }

    void manualServer()
    {
        QFETCH(QString, server);
        QFETCH(QString, proxy);
        programProxy().systemProxy = QStringLiteral("stale");
        setEnvironment(QString(), server);
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, proxy);
        QCOMPARE(capturedMessages.first(), QStringLiteral("...autoReadIEProxyConfig..."));
        if (!proxy.isEmpty())
            QCOMPARE(capturedMessages.last(), QStringLiteral("auto_read_proxy_ip_port = ") + proxy);
        else
            QCOMPARE(capturedMessages.size(), 1);
    }

    void noSystemProxyGivesEmpty()
    {
        programProxy().systemProxy = QStringLiteral("stale");
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QString());
    }

    void autoConfigurationFromTheServer()
    {
        setEnvironment(servePac(QStringLiteral("/proxy.pac"),
                                "function FindProxyForURL(url, host) {\n"
                                "  return \"SOCKS5 127.0.0.1:1080; SOCKS 127.0.0.1:1080; DIRECT\";\n}\n"),
                       QString());
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QStringLiteral("socks5://127.0.0.1:1080"));
    }

    void autoConfigurationIsFetchedOncePerProcess()
    {
        setEnvironment(servePac(QStringLiteral("/once.pac"), "PROXY 127.0.0.1:8087"), QString());
        autoReadIEProxyConfig();
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QStringLiteral("127.0.0.1:8087"));
        QCOMPARE(m_server.hits(QStringLiteral("/once.pac")), 1);
    }

    void autoConfigurationWinsOverTheManualServer()
    {
        // The text has no loopback proxy; the configuration's own loopback
        // address still wins over the manual server.
        const QString address = servePac(QStringLiteral("/direct.pac"), "return \"PROXY 10.1.1.1:3128; DIRECT\";");
        setEnvironment(address, QStringLiteral("10.0.0.2:3128"));
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, loopbackProxyOf(address));
    }

    // The address of a configuration server on 127.0.0.1 names the proxy
    // program's port; a loopback proxy in the text still comes first.
    void loopbackAddressIsScannedToo()
    {
        const QString address = servePac(QStringLiteral("/plain.pac"), "return \"DIRECT\";");
        QVERIFY(address.startsWith(QStringLiteral("http://127.0.0.1:")));
        setEnvironment(address, QString());
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, loopbackProxyOf(address));

        setEnvironment(servePac(QStringLiteral("/socks.pac"), "return \"SOCKS5 127.0.0.1:1080\";"), QString());
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QStringLiteral("socks5://127.0.0.1:1080"));
    }

    void failedFetchesFallBackToTheAddress_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("not found") << "404";
        QTest::newRow("too large") << "large";
        QTest::newRow("unknown scheme") << "ftp";
        QTest::newRow("refused") << "refused";
        QTest::newRow("missing file") << "file";
    }

    void failedFetchesFallBackToTheAddress()
    {
        QFETCH(QString, kind);
        QString address;
        if (kind == QLatin1String("404")) {
            m_server.serveStatus(QStringLiteral("/gone.pac"), 404, QByteArray(), "PROXY 127.0.0.1:8087");
            address = m_server.url(QStringLiteral("/gone.pac"));
        } else if (kind == QLatin1String("large")) {
            QByteArray text = "PROXY 127.0.0.1:8087;";
            text.append(QByteArray(PacTextFetcher::maxBytes, ' '));
            address = servePac(QStringLiteral("/large.pac"), text);
        } else if (kind == QLatin1String("ftp")) {
            address = QStringLiteral("ftp://127.0.0.1:2121/proxy.pac");
        } else if (kind == QLatin1String("refused")) {
            LocalHttpServer closed;
            QVERIFY(closed.start());
            address = closed.url(QStringLiteral("/proxy.pac"));
            closed.stop();
        } else {
            address = QStringLiteral("file:///nonexistent/proxy.pac");
        }
        setEnvironment(address, QString());
        autoReadIEProxyConfig();
        // Never the text of a failed fetch; only what the address itself names.
        QCOMPARE(programProxy().systemProxy, loopbackProxyOf(address));
    }

    void fileAddressIsRead()
    {
        const QString path = TestSandbox::makeFolder(QStringLiteral("pac")) + QStringLiteral("/local.pac");
        QVERIFY(TestFiles::write(path, "return \"SOCKS 127.0.0.1:7891\";"));
        setEnvironment(QUrl::fromLocalFile(path).toString(), QString());
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QStringLiteral("socks://127.0.0.1:7891"));
    }

    void stalledServerIsGivenUpWithinTheTimeLimit()
    {
        m_server.serveData(QStringLiteral("/stall.pac"), QByteArray(1000, 'x') + "PROXY 127.0.0.1:8087",
                           "text/plain");
        m_server.stall(QStringLiteral("/stall.pac"), 100);
        setEnvironment(m_server.url(QStringLiteral("/stall.pac")), QString());
        QElapsedTimer timer;
        timer.start();
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, loopbackProxyOf(m_server.url(QStringLiteral("/stall.pac"))));
        QVERIFY(timer.elapsed() < PacTextFetcher::timeoutMs + 20000);
    }

    void credentialsAreKeptOutOfTheLog()
    {
        setEnvironment(QString(), QStringLiteral("bob:hunter2@10.0.0.2:3128"));
        autoReadIEProxyConfig();
        QCOMPARE(programProxy().systemProxy, QStringLiteral("bob:hunter2@10.0.0.2:3128"));
        QVERIFY(!capturedMessages.join(QLatin1Char('\n')).contains(QStringLiteral("hunter2")));
        QVERIFY(!capturedMessages.join(QLatin1Char('\n')).contains(QStringLiteral("bob")));
    }

    void redactProxyCredentials_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("redacted");
        QTest::newRow("user and password") << "socks5://u:p@127.0.0.1:1080" << "socks5://***@127.0.0.1:1080";
        QTest::newRow("user only") << "http://u@h:1" << "http://***@h:1";
        QTest::newRow("none") << "http://h:1" << "http://h:1";
        QTest::newRow("at in the path") << "https://site.example/@channel" << "https://site.example/@channel";
        QTest::newRow("bare user and password") << "user:pw@10.0.0.2:3128" << "***@10.0.0.2:3128";
        QTest::newRow("bare after an option") << "--proxy u:p@h:1 --" << "--proxy ***@h:1 --";
        QTest::newRow("quoted argument") << "(\"--proxy\", \"u:p@h:1\")" << "(\"--proxy\", \"***@h:1\")";
        QTest::newRow("mail address stays") << "mail bob@example.com" << "mail bob@example.com";
        QTest::newRow("two urls") << "a http://x:y@h b https://z@k/@c"
                                  << "a http://***@h b https://***@k/@c";
        // Typed passwords are often not percent-encoded.
        QTest::newRow("at in the password") << "--proxy socks5://u:p@ss@h:1 --" << "--proxy socks5://***@h:1 --";
        QTest::newRow("bare, at in the password") << "--proxy u:p@ss@h:1 --" << "--proxy ***@h:1 --";
        QTest::newRow("quote in the password") << "socks5://u:p\"x@h:1" << "socks5://***@h:1";
    }

    void redactProxyCredentials()
    {
        QFETCH(QString, text);
        QFETCH(QString, redacted);
        QCOMPARE(::redactProxyCredentials(text), redacted);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestProxyDetection)
#include "test_proxydetection.moc"
