/*
 * Checks that readSystemProxySettings turns the proxy environment variables into three values: an
 * enable flag, a server and an auto-config URL. Each data row names some variables. The test
 * function puts them into the environment, reads the settings and compares all three fields.
 * cleanup then unsets all eight names after every row, so no value carries over into the next row.
 */
#include "platform/systemproxysource.h"
#include "tests/support/testmain.h"

class TestSystemProxySource : public QObject
{
    Q_OBJECT

private:
    // These are the eight names cleanup removes, in lower and upper case. A row may set only names
    // listed here, or its value would outlive the row and change the results of later rows.
    static const QList<QByteArray> &variables()
    {
        static const QList<QByteArray> names{"https_proxy", "http_proxy", "all_proxy", "auto_proxy",
                                             "HTTPS_PROXY", "HTTP_PROXY", "ALL_PROXY", "AUTO_PROXY"};
        return names;
    }

private slots:
    void cleanup()
    {
        for (const QByteArray &name : variables())
            qunsetenv(name.constData());
    }

    void environmentMapsOntoTheThreeValues_data()
    {
        QTest::addColumn<QStringList>("environment");   // NAME=value pairs
        QTest::addColumn<int>("enable");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("autoConfig");

        // With no variable set, the flag is 0 and both strings are null.
        QTest::newRow("nothing") << QStringList() << 0 << QString() << QString();
        QTest::newRow("http") << QStringList{"http_proxy=10.0.0.2:3128"} << 1 << "10.0.0.2:3128" << QString();
        // These rows fix the order of preference. https is taken over http, and http over all.
        // Lower case is taken over upper case. A value of only blanks counts as unset, so the next
        // name is used.
        QTest::newRow("https wins over http")
            << QStringList{"http_proxy=http://a:1", "https_proxy=http://b:2"} << 1 << "http://b:2" << QString();
        QTest::newRow("http wins over all")
            << QStringList{"all_proxy=socks5://c:3", "http_proxy=http://a:1"} << 1 << "http://a:1" << QString();
        QTest::newRow("all alone") << QStringList{"all_proxy=socks5://c:3"} << 1 << "socks5://c:3" << QString();
        QTest::newRow("upper case") << QStringList{"HTTPS_PROXY=http://u:8"} << 1 << "http://u:8" << QString();
        QTest::newRow("lower case first")
            << QStringList{"HTTPS_PROXY=http://upper:8", "https_proxy=http://lower:9"} << 1 << "http://lower:9"
            << QString();
        QTest::newRow("blank value ignored")
            << QStringList{"https_proxy=  ", "http_proxy=h:1"} << 1 << "h:1" << QString();
        // auto_proxy fills only autoConfigUrl. With no server the flag stays 0; with a server as
        // well, as in the next row, the flag is 1 and both strings are set.
        QTest::newRow("pac only") << QStringList{"auto_proxy=http://127.0.0.1:9/p.pac"} << 0 << QString()
                                  << "http://127.0.0.1:9/p.pac";
        QTest::newRow("pac and server")
            << QStringList{"auto_proxy=file:///etc/p.pac", "http_proxy=h:1"} << 1 << "h:1" << "file:///etc/p.pac";
    }

    void environmentMapsOntoTheThreeValues()
    {
        QFETCH(QStringList, environment);
        QFETCH(int, enable);
        QFETCH(QString, server);
        QFETCH(QString, autoConfig);
        for (const QString &pair : environment) {
            // The pair is split at the first '=', so a value may itself hold '='. The name goes in
            // as Latin-1 and the value as UTF-8.
            const int equals = pair.indexOf(QLatin1Char('='));
            qputenv(pair.left(equals).toLatin1().constData(), pair.mid(equals + 1).toUtf8());
        }

        const SystemProxySettings settings = readSystemProxySettings();

        QCOMPARE(settings.proxyEnable, enable);
        QCOMPARE(settings.proxyServer, server);
        QCOMPARE(settings.autoConfigUrl, autoConfig);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestSystemProxySource)
#include "test_systemproxysource.moc"
