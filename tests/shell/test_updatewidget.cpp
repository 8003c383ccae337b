/*
 * Drives UpdateWidget against a local HTTP server. Each case serves an answer at the check path,
 * runs a check, and waits until the busy label shows and hides again. It then reads the message,
 * the newer flag, the buttons, the server's hit count and the stored settings. init gives every
 * case a fresh server named in UpdateHost, the automatic check switched on, no stored check day
 * and a fixed test clock, whose interval scale shortens the widget's timers where needed.
 * DialogAnswerer answers the dialogs a newer version opens, and BrowserRecorder stands in for the
 * browser.
 */
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "shell/tubemainwidget.h"
#include "shell/updatewidget.h"
#include "shell/webaddress.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/testclock.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytempbutton2.h"

#include <QDesktopServices>
#include <QLabel>
#include <memory>

namespace {
const QString kCheckPath = QStringLiteral("/download/checkupates.php");
const QString kLatest = QStringLiteral("The current version is the latest version");
const QString kFailed = QStringLiteral("Could not check for a new version");
const QString kNewer = QStringLiteral("A new version is available for Tovanix Pomarel");
// Upper bound in milliseconds for each wait on a check result or a dialog.
const int kAnswerTimeoutMs = 20000;
}

Q_DECLARE_METATYPE(LocalHttpServer::Route)

// Stands in for the desktop's browser.
class BrowserRecorder : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to the registered handler, in the order of the calls.
    QList<QUrl> urls;

public slots:
    void openUrl(const QUrl &url) { urls.append(url); }
};

class TestUpdateWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void answerDecidesTheResult_data();
    void answerDecidesTheResult();
    void requestCarriesProgramAndLanguage();
    void versionsCompareFieldByField_data();
    void versionsCompareFieldByField();
    void automaticCheckRunsOnceADay();
    void automaticCheckIsOffWhenSwitchedOff();
    void automaticCheckStaysSilentUnlessNewer_data();
    void automaticCheckStaysSilentUnlessNewer();
    void newerVersionOffersTheDownloadPage();

private:
    // Runs a menu check on widget and waits until its result shows.
    void checkAndWait(UpdateWidget *widget, bool automatic);
    void waitForResult(UpdateWidget *widget);

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<TestClock> m_clock;
};

void TestUpdateWidget::initTestCase()
{
    initPomarelResources();
    // Without this, hiding the last shown window, such as a dialog, would quit the application in
    // the middle of the run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestUpdateWidget::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    setSettingValue(QStringLiteral("UpdateHost"), m_server->baseUrl());
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("YES"));
    setSettingValue(QStringLiteral("LastCheckUpdateTime"), QString());
    uiLanguageCode = QStringLiteral("EN");
    // Every case starts from the same fixed clock, so the check day the widget stores is known in
    // advance.
    m_clock = std::make_unique<TestClock>(QDateTime(QDate(2026, 3, 14), QTime(9, 0)));
}

void TestUpdateWidget::cleanup()
{
    m_clock.reset();
    m_server.reset();
}

void TestUpdateWidget::waitForResult(UpdateWidget *widget)
{
    // Waiting for the label to show first keeps the wait from passing at once, before the check
    // has begun; the second wait ends once the answer or failure has been handled.
    QTRY_VERIFY_WITH_TIMEOUT(!widget->busyLabel->isHidden(), kAnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(widget->busyLabel->isHidden(), kAnswerTimeoutMs);
}

void TestUpdateWidget::checkAndWait(UpdateWidget *widget, bool automatic)
{
    widget->startCheck(automatic);
    waitForResult(widget);
}

void TestUpdateWidget::answerDecidesTheResult_data()
{
    QTest::addColumn<LocalHttpServer::Route>("route");
    QTest::addColumn<QString>("message");

    // Builds a plain-text route; the error rows below change only its status or make it stall.
    auto body = [](const QByteArray &text) {
        LocalHttpServer::Route route;
        route.body = text;
        route.contentType = "text/plain";
        return route;
    };
    QTest::newRow("older") << body("4.1.20") << kLatest;
    // The rows treat 4.2.6 as the running version: an equal answer counts as latest, and only a
    // strictly higher one as newer.
    QTest::newRow("equal") << body("4.2.6") << kLatest;
    QTest::newRow("newer by one field") << body("4.2.7") << kNewer;
    QTest::newRow("newer two-digit field") << body("4.2.10") << kNewer;
    QTest::newRow("newer with line end") << body("4.3.0\r\n") << kNewer;
    // The explicit length keeps the bytes after the NUL in the body; the expected result shows the
    // answer is read only up to the NUL, so 4.2.7 decides, while a leading NUL leaves nothing and
    // the check fails.
    QTest::newRow("NUL ends the answer") << body(QByteArray("4.2.7\0 9.9.9", 12)) << kNewer;
    QTest::newRow("NUL first") << body(QByteArray("\0" "9.9.9", 6)) << kFailed;
    QTest::newRow("garbage") << body("<html><body>Moved</body></html>") << kFailed;
    // An answer with fewer than three fields is a failure, not an older version.
    QTest::newRow("two fields") << body("5.0") << kFailed;
    QTest::newRow("empty") << body("") << kFailed;
    LocalHttpServer::Route error = body("9.9.9");
    error.status = 500;
    QTest::newRow("error status") << error << kFailed;
    LocalHttpServer::Route missing = body("9.9.9");
    missing.status = 404;
    QTest::newRow("not found") << missing << kFailed;
    LocalHttpServer::Route stalled = body("9.9.9");
    // With zero bytes sent, only the widget's time-out can end the check.
    stalled.stallAfterBytes = 0;
    QTest::newRow("stall past the timeout") << stalled << kFailed;
}

void TestUpdateWidget::answerDecidesTheResult()
{
    QFETCH(LocalHttpServer::Route, route);
    QFETCH(QString, message);
    m_server->setRoute(kCheckPath, route);
    // Switching the automatic check off keeps the constructor from sending its own request, so the
    // single expected hit comes from checkAndWait.
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("NO"));
    // Routes that do not stall carry a negative stallAfterBytes, so only the stalling row shortens
    // the clock.
    if (route.stallAfterBytes >= 0)
        m_clock->setIntervalScale(0.2); // a one-second time-out
    UpdateWidget widget;

    checkAndWait(&widget, false);

    QCOMPARE(m_server->hits(kCheckPath), 1);
    QVERIFY2(widget.messageLabel->text().startsWith(message), qPrintable(widget.messageLabel->text()));
    const bool newer = message == kNewer;
    QCOMPARE(widget.newer, newer);
    // The update and remind buttons show only for a newer answer; failures and older or equal
    // answers keep both hidden.
    QCOMPARE(!widget.updateButton->isHidden(), newer);
    QCOMPARE(!widget.remindButton->isHidden(), newer);
}

void TestUpdateWidget::requestCarriesProgramAndLanguage()
{
    m_server->serveData(kCheckPath, "4.2.6", "text/plain");
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("NO"));
    UpdateWidget widget;
    // The language is set after the widget is built and still reaches the request, so it is read
    // when the check runs; the query carries it upper-cased, zh becoming ZH.
    uiLanguageCode = QStringLiteral("zh");

    checkAndWait(&widget, false);

    const QList<LocalHttpServer::Request> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, QByteArray("GET"));
    QCOMPARE(requests.first().path, QStringLiteral("/download/checkupates.php?id=pomarel&Lang=ZH&Platform=Win"));
}

void TestUpdateWidget::versionsCompareFieldByField_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("newer");
    QTest::newRow("4.1.20 is older") << "4.1.20" << false;
    QTest::newRow("4.2.5 is older") << "4.2.5" << false;
    QTest::newRow("4.2.6 is equal") << "4.2.6" << false;
    // Fields compare as numbers, so 10 beats 6 although "10" sorts before "6" as text; an earlier
    // field decides before later ones, so 3.99.99 stays older.
    QTest::newRow("4.2.10 is newer") << "4.2.10" << true;
    QTest::newRow("4.10.0 is newer") << "4.10.0" << true;
    QTest::newRow("5.0.0 is newer") << "5.0.0" << true;
    QTest::newRow("3.99.99 is older") << "3.99.99" << false;
}

void TestUpdateWidget::versionsCompareFieldByField()
{
    QFETCH(QString, answer);
    QFETCH(bool, newer);
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("NO"));
    UpdateWidget widget;
    // Setting latestVersion and calling compareVersion directly skips the network; checkFailed
    // must stay false for every well-formed answer.
    widget.latestVersion = answer;
    widget.compareVersion();
    QCOMPARE(widget.newer, newer);
    QVERIFY(!widget.checkFailed);
}

void TestUpdateWidget::automaticCheckRunsOnceADay()
{
    m_server->serveData(kCheckPath, "4.2.6", "text/plain");
    // The start-up check fires after 58 ms; everything after runs at full length.
    m_clock->setIntervalScale(0.01);
    UpdateWidget widget;
    // Back to full length right after construction, so only the timer the constructor starts is
    // shortened.
    m_clock->setIntervalScale(1.0);
    waitForResult(&widget);
    QCOMPARE(m_server->hits(kCheckPath), 1);
    // The day is stored as month-day-year, and an answer that is only equal still records it.
    QCOMPARE(getSettingValue(QStringLiteral("LastCheckUpdateTime")), QStringLiteral("03-14-2026"));

    // A second start on the same day asks nothing; the menu check still does.
    UpdateWidget sameDay;
    // Called directly rather than through the constructor's timer; with today already stored, the
    // busy label must never show.
    sameDay.fristCheckVer_slots();
    QVERIFY(sameDay.busyLabel->isHidden());
    checkAndWait(&sameDay, false);
    QCOMPARE(m_server->hits(kCheckPath), 2);

    // A day later the stored day no longer matches, so the automatic check runs again and stores
    // the new day.
    m_clock->advanceDays(1);
    UpdateWidget nextDay;
    nextDay.fristCheckVer_slots();
    waitForResult(&nextDay);
    QCOMPARE(m_server->hits(kCheckPath), 3);
    QCOMPARE(getSettingValue(QStringLiteral("LastCheckUpdateTime")), QStringLiteral("03-15-2026"));
}

void TestUpdateWidget::automaticCheckIsOffWhenSwitchedOff()
{
    m_server->serveData(kCheckPath, "4.2.6", "text/plain");
    setSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("NO"));
    UpdateWidget widget;
    // Three days pass with the switch off, and no request is sent and no day stored; the single
    // hit afterwards comes from the menu check, which ignores the switch.
    for (int day = 0; day < 3; ++day) {
        widget.fristCheckVer_slots();
        QVERIFY(widget.busyLabel->isHidden());
        m_clock->advanceDays(1);
    }
    checkAndWait(&widget, false);
    QCOMPARE(m_server->hits(kCheckPath), 1);
    QCOMPARE(getSettingValue(QStringLiteral("LastCheckUpdateTime")), QString());
}

void TestUpdateWidget::automaticCheckStaysSilentUnlessNewer_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("equal") << 200 << QByteArray("4.2.6");
    QTest::newRow("garbage") << 200 << QByteArray("no version here");
    QTest::newRow("error status") << 503 << QByteArray("4.9.9");
}

void TestUpdateWidget::automaticCheckStaysSilentUnlessNewer()
{
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    m_server->serveStatus(kCheckPath, status, QByteArray(), answer);
    UpdateWidget widget;
    DialogAnswerer answerer;
    // The default answer hides any dialog, so a wrongly shown message cannot block the test, yet
    // it is still counted and must not occur.
    answerer.setDefaultAnswer([](QWidget *dialog) { dialog->hide(); });

    widget.fristCheckVer_slots();
    waitForResult(&widget);

    QCOMPARE(m_server->hits(kCheckPath), 1);
    // An automatic check that finds nothing newer leaves the widget itself hidden too.
    QVERIFY(widget.isHidden());
    QCOMPARE(answerer.answeredCount(), 0);
}

void TestUpdateWidget::newerVersionOffersTheDownloadPage()
{
    m_server->serveData(kCheckPath, "4.3.0", "text/plain");
    setSettingValue(QStringLiteral("LastCheckDate"), QStringLiteral("2026.03.14")); // no downloader update
    BrowserRecorder browser;
    // http URLs go to the recorder instead of the desktop browser; the handler is removed again
    // once the dialog has been answered.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &browser, "openUrl");
    DialogAnswerer answerer;
    // Both buttons are clicked within one answer; the test then expects exactly one opened URL and
    // a hidden update widget.
    answerer.answerWith([](QWidget *dialog) {
        QTest::mouseClick(DialogAnswerer::findChildByNameOrText(dialog, QStringLiteral("Update Now")), Qt::LeftButton);
        QTest::mouseClick(DialogAnswerer::findChildByNameOrText(dialog, QStringLiteral("Remind me Later")),
                          Qt::LeftButton);
    });

    // Shortened only while the main window is built, so that its start-up check fires quickly.
    m_clock->setIntervalScale(0.01);
    TuBeMainWidget window;
    m_clock->setIntervalScale(1.0);
    window.show();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.answeredCount(), 1, kAnswerTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(window.updateWidget->isHidden(), kAnswerTimeoutMs);
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));

    QVERIFY2(answerer.texts().first().contains(kNewer), qPrintable(answerer.texts().first()));
    QVERIFY(window.dlManagerWidget->autoCheckUpdate);
    // The download page URL on the local server carries the same program, language and platform
    // fields as the check request.
    QCOMPARE(browser.urls, QList<QUrl>{QUrl(m_server->url("/download/index.php?id=pomarel&Lang=EN&Platform=Win"))});
    // Only the start-up check reached the server; clicking the buttons sends no further check.
    QCOMPARE(m_server->hits(kCheckPath), 1);
}

POMAREL_TEST_MAIN(TestUpdateWidget)
#include "test_updatewidget.moc"
