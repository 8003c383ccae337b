#include "download/dlitemdata.h"
#include "download/history/dliteminfo.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/logfile.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "shell/connectwidget.h"
#include "shell/settingwidget.h"
#include "shell/tubemainwidget.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"
#include "tests/support/processinspector.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <memory>

// A proxy with a login set on the Proxy page carries the next real download,
// and its password shows in no tool's arguments and not in the log.
class TestProxyDownload : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void proxySetOnThePageCarriesTheNextDownload();

private:
    void recordToolCommandLines();
    static void paste(QLineEdit *field, const QString &text);

    LocalHttpServer m_server;
    MediaSite m_site;
    QStringList m_commandLines;
};

namespace {
const char *const kPassword = "s3cret-Pw";
// A host that exists nowhere: only the proxy can fetch it.
const QString kNowhere = QStringLiteral("http://media.pomarel.invalid");
const int kToolTimeoutMs = 100000;
}

void TestProxyDownload::initTestCase()
{
    initPomarelResources();
    TestSandbox::createDocuments();
    QApplication::setQuitOnLastWindowClosed(false);
    qInstallMessageHandler(logMessageHandler);
    downloadSpeedLimit.clear();
    QVERIFY(m_server.start());
    QString error;
    QVERIFY2(m_site.build(m_server, TestSandbox::makeFolder(QStringLiteral("site")), &error), qPrintable(error));
    // Slow enough that the running download can be looked at.
    m_server.throttle(QStringLiteral("/clip.mp4"), 256 * 1024);
}

void TestProxyDownload::paste(QLineEdit *field, const QString &text)
{
    QApplication::clipboard()->setText(text);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
}

void TestProxyDownload::recordToolCommandLines()
{
    for (qint64 pid : ProcessInspector::childrenOf(QCoreApplication::applicationPid(), true))
        m_commandLines.append(ProcessInspector::commandLine(pid).join(QLatin1Char(' ')));
}

void TestProxyDownload::proxySetOnThePageCarriesTheNextDownload()
{
    setSettingValue(QStringLiteral("DownloadTempFolder"), TestSandbox::makeFolder(QStringLiteral("cache")));
    // Unattended: the tool's best format without the quality dialog.
    setSettingValue(QStringLiteral("AutoDL_Enabled"), QStringLiteral("TRUE"));
    TuBeMainWidget window;
    window.dlManagerWidget->saveFolder = TestSandbox::makeFolder(QStringLiteral("save"));
    window.showSettingWidget(0);
    window.settingWidget->proxyButton_slots();
    ConnectWidget *page = window.settingWidget->connectWidget;
    page->enabledCheckBox->setChecked(true);
    page->protocalComboBox->setCurrentIndex(2);
    emit page->protocalComboBox->activated(2);
    paste(page->serverLineEdit, QStringLiteral("ann:%1@127.0.0.1").arg(kPassword));
    paste(page->portLineEdit, QString::number(m_server.port()));
    QCOMPARE(getSettingValue(QStringLiteral("Proxy_enabled")), QStringLiteral("1"));
    QCOMPARE(programProxy().userProxy,
             QStringLiteral("http://ann:%1@127.0.0.1:%2").arg(kPassword).arg(m_server.port()));

    // A question would stop the test; none may come.
    DialogAnswerer answerer;
    answerer.setDefaultAnswer([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, &TestProxyDownload::recordToolCommandLines);
    watcher.start(20);
    m_server.clearRequests();
    DLItemData item;
    item.setUrl(kNowhere + QStringLiteral("/watch.html"), false);
    item.startAnalysis();
    QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), kToolTimeoutMs);
    QSignalSpy finished(&item, &DLItemData::downloadFinished);
    item.startDownloadAndShow();
    QVERIFY(finished.wait(kToolTimeoutMs));
    watcher.stop();
    QCOMPARE(answerer.answeredCount(), 0);

    QCOMPARE(TestFiles::read(item.takeFileInfo()->finishfilename), TestFiles::read(m_site.clipPath()));
    const QByteArray login = "Basic " + QByteArray("ann:").append(kPassword).toBase64();
    const QList<LocalHttpServer::Request> requests = m_server.requests();
    QVERIFY(!requests.isEmpty());
    bool pageFetched = false;
    for (const LocalHttpServer::Request &request : requests) {
        QVERIFY2(!request.proxyTarget.isEmpty(), qPrintable(request.path));
        QCOMPARE(request.headers.value("proxy-authorization"), login);
        pageFetched = pageFetched || request.proxyTarget == kNowhere + QStringLiteral("/watch.html");
    }
    QVERIFY(pageFetched);

    QVERIFY(!m_commandLines.isEmpty());
    for (const QString &line : qAsConst(m_commandLines))
        QVERIFY2(!line.contains(QLatin1String(kPassword)), qPrintable(line));
    const QByteArray log = TestFiles::read(logFilePath());
    QVERIFY(!log.isEmpty());
    QVERIFY(!log.contains(kPassword));
}

POMAREL_TEST_MAIN(TestProxyDownload)
#include "test_proxydownload.moc"
