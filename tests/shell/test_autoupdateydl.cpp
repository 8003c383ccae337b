/*
 * Drives AutoUpdateYDL's daily check against a local HTTP server and a controllable clock. A check
 * runs the tool in use with --version through probeProcess and asks the server for the latest
 * build date. When an update is due, it downloads the build and its detached signature and
 * verifies the signature against the Base64 public key in ToolSigningKey. Only a verified download
 * is probed for its own version and installed over the file that LastYoutubeDL names. Each test
 * gets a new server, clock, key pair and previous tool. toolScript makes builds that record real
 * runs in a marker file, so a marker shows which build actually ran.
 */
#include "download/drovitzobj.h"
#include "services/folders.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "services/toolpaths.h"
#include "shell/autoupdateydl.h"
#include "tests/support/localhttpserver.h"
#include "tests/support/testclock.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <memory>

#include <sodium.h>

namespace {
const QString kDatePath = QStringLiteral("/download/youtubedl-last.php");
const QString kBuildPath = QStringLiteral("/download/youtubedl-last.exe");
const QString kSignaturePath = QStringLiteral("/download/youtubedl-last.exe.sig");
// Upper bound in milliseconds for every wait in this file on probes, queries, downloads and
// retries.
const int kRunTimeoutMs = 60000;

// A key pair made for one test, standing in for the maker's.
struct SigningKey
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];

    // crypto_sign_keypair fills both arrays with a fresh Ed25519 pair, so every SigningKey,
    // including a temporary one, signs with its own key. sodium_init in initTestCase must run
    // first.
    SigningKey() { crypto_sign_keypair(publicKey, secretKey); }

    QString publicKeyBase64() const
    {
        // The raw key bytes are Base64 encoded because the ToolSigningKey setting holds the key as
        // text.
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char *>(publicKey), sizeof publicKey).toBase64());
    }

    QByteArray sign(const QByteArray &data) const
    {
        // A detached signature is always crypto_sign_BYTES long, so the buffer is sized up front
        // and the length output pointer may be null.
        QByteArray signature(crypto_sign_BYTES, '\0');
        crypto_sign_detached(reinterpret_cast<unsigned char *>(signature.data()), nullptr,
                             reinterpret_cast<const unsigned char *>(data.constData()),
                             static_cast<unsigned long long>(data.size()), secretKey);
        return signature;
    }
};

// A downloader build that reports date to "--version" and, run any other
// way, writes its arguments to marker.
QByteArray toolScript(const QString &date, const QString &marker)
{
    // Given --version, the script prints date and exits 0. Run any other way, it writes each
    // argument on its own line to the single-quoted marker path, prints an error and exits 1. Both
    // values are pasted in as UTF-8.
    return "#!/bin/sh\nif [ \"$1\" = --version ]; then echo " + date.toUtf8()
        + "; exit 0; fi\nprintf '%s\\n' \"$@\" > '" + marker.toUtf8() + "'\necho 'ERROR: stand-in' >&2\nexit 1\n";
}
}

class TestAutoUpdateYDL : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void signedBuildIsInstalledWhenNotOlder_data();
    void signedBuildIsInstalledWhenNotOlder();
    void installedBuildRunsTheNextAnalysis();
    void unverifiedBuildNeverRuns_data();
    void unverifiedBuildNeverRuns();
    void checkRunsOnceADay();
    void youngToolAsksNothing_data();
    void youngToolAsksNothing();
    void failedDownloadsStopAfterFiveAttempts();
    void dateAnswerMustBeADate_data();
    void dateAnswerMustBeADate();

private:
    // Makes the tool in use a script reporting date, installed as the previous build.
    void installPreviousTool(const QString &date);
    void serveBuild(const QByteArray &body, const QByteArray &signature);
    // Waits until one daily run has probed the tool in use and the download.
    static bool waitForSecondProbe(QSignalSpy *probes);

    std::unique_ptr<LocalHttpServer> m_server;
    std::unique_ptr<TestClock> m_clock;
    std::unique_ptr<SigningKey> m_key;
    QString m_work;
    QString m_marker;
    QString m_previousTool;
};

void TestAutoUpdateYDL::initTestCase()
{
    // sodium_init returns 0 on first setup and 1 if it has already run; only a negative value is a
    // failure.
    QVERIFY(sodium_init() >= 0);
    // Needed so that QSignalSpy can store the ExitStatus argument of probeProcess's finished
    // signal.
    qRegisterMetaType<QProcess::ExitStatus>();
    appDirPath.clear(); // no program-folder downloader: the installed build is the one in use
    m_work = getWorkTempFolder();
    QVERIFY(!m_work.isEmpty());
}

void TestAutoUpdateYDL::init()
{
    m_server = std::make_unique<LocalHttpServer>();
    QVERIFY(m_server->start());
    // A fixed start day makes LastCheckDate and tool ages predictable; tests that move time do so
    // only through this clock.
    m_clock = std::make_unique<TestClock>(QDateTime(QDate(2026, 12, 12), QTime(10, 0)));
    m_clock->setIntervalScale(0.01);
    m_key = std::make_unique<SigningKey>();
    // The updater is pointed at the local server and at this test's public key; clearing
    // LastCheckDate lets the first dailyCheck of a test go ahead.
    setSettingValue(QStringLiteral("ToolHost"), m_server->baseUrl());
    setSettingValue(QStringLiteral("ToolSigningKey"), m_key->publicKeyBase64());
    setSettingValue(QStringLiteral("LastCheckDate"), QString());
    // A marker folder per test function keeps a run recorded by one test from being seen by
    // another.
    m_marker = TestSandbox::makeFolder(QStringLiteral("marker-%1").arg(QTest::currentTestFunction())) + "/ran";
    installPreviousTool(QStringLiteral("2026.11.01"));
    // The served date is newer than the previous tool's, so by default a check goes on to download
    // the build.
    m_server->serveData(kDatePath, "2026.12.01\n", "text/plain");
}

void TestAutoUpdateYDL::cleanup()
{
    m_server.reset();
    m_clock.reset();
    // Removes the installed tool and any partial download, so the next test's installPreviousTool
    // and its file-absence checks start clean.
    QFile::remove(m_work + "/ytdllast");
    QFile::remove(m_work + "/update-dl");
}

void TestAutoUpdateYDL::installPreviousTool(const QString &date)
{
    // The previous tool sits at the very path an installed build takes, so tests compare its bytes
    // before and after. Its marker carries the ".previous" suffix so its runs can be told apart
    // from a downloaded build's.
    m_previousTool = m_work + "/ytdllast";
    QVERIFY(TestFiles::writeScript(m_previousTool, toolScript(date, m_marker + ".previous")));
    setSettingValue(QStringLiteral("LastYoutubeDL"), m_previousTool);
    // The setting is picked only because initTestCase cleared appDirPath; otherwise a
    // program-folder copy could win.
    QCOMPARE(getYoutubedlPath(), m_previousTool);
}

void TestAutoUpdateYDL::serveBuild(const QByteArray &body, const QByteArray &signature)
{
    m_server->serveData(kBuildPath, body, "application/octet-stream");
    m_server->serveData(kSignaturePath, signature, "application/octet-stream");
}

bool TestAutoUpdateYDL::waitForSecondProbe(QSignalSpy *probes)
{
    // The count reaches 2 only after the current tool and then the downloaded build have each
    // answered --version.
    return QTest::qWaitFor([&] { return probes->count() >= 2; }, kRunTimeoutMs);
}

void TestAutoUpdateYDL::signedBuildIsInstalledWhenNotOlder_data()
{
    QTest::addColumn<QString>("buildDate");
    QTest::addColumn<bool>("installed");
    // Installation depends on the date the downloaded build reports against the previous tool's. A
    // newer or equal date replaces it, while an older date or a non-date answer leaves the old
    // bytes in place.
    QTest::newRow("newer") << "2026.12.01" << true;
    QTest::newRow("same date") << "2026.11.01" << true;
    QTest::newRow("older") << "2026.10.01" << false;
    QTest::newRow("no date") << "unknown" << false;
}

void TestAutoUpdateYDL::signedBuildIsInstalledWhenNotOlder()
{
    QFETCH(QString, buildDate);
    QFETCH(bool, installed);
    const QByteArray build = toolScript(buildDate, m_marker);
    serveBuild(build, m_key->sign(build));
    const QByteArray previous = TestFiles::read(m_previousTool);
    AutoUpdateYDL updater;
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));

    updater.dailyCheck();

    QVERIFY(waitForSecondProbe(&probes));
    // currentVersion keeps the date probed from the previous tool, even when the new build has
    // been installed.
    QCOMPARE(updater.currentVersion, QStringLiteral("2026.11.01"));
    QCOMPARE(m_server->hits(kBuildPath), 1);
    QCOMPARE(m_server->hits(kSignaturePath), 1);
    const QString target = m_work + "/ytdllast";
    // The target path is the same either way. Installing overwrites the previous tool's file in
    // place, and refusing leaves its bytes unchanged.
    QCOMPARE(TestFiles::read(target), installed ? build : previous);
    QCOMPARE(getSettingValue(QStringLiteral("LastYoutubeDL")), target);
    QCOMPARE(updater.installedToolPath(), target);
    QVERIFY(QFileInfo(target).isExecutable());
    // An installed build must not be readable by group or others, nor writable by others, while
    // staying executable.
    if (installed)
        QCOMPARE(QFileInfo(target).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
    // No marker means the downloaded build was run only with --version and never for real work
    // during the check.
    QVERIFY(!QFileInfo::exists(m_marker));
}

void TestAutoUpdateYDL::installedBuildRunsTheNextAnalysis()
{
    const QByteArray build = toolScript(QStringLiteral("2026.12.01"), m_marker);
    serveBuild(build, m_key->sign(build));
    AutoUpdateYDL updater;
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));
    updater.dailyCheck();
    QVERIFY(waitForSecondProbe(&probes));
    QCOMPARE(TestFiles::read(m_work + "/ytdllast"), build);

    DrovitzObj driver;
    QSignalSpy analysed(&driver, &DrovitzObj::getInfoFinished);
    // After the install, a new analysis must run the new build, whose marker then lists the watch
    // URL among its arguments. The previous tool's marker must stay absent.
    driver.getInfo(m_server->url("/watch?v=abc"), false);
    QVERIFY(analysed.wait(kRunTimeoutMs));

    QVERIFY2(TestFiles::read(m_marker).contains(m_server->url("/watch?v=abc").toUtf8()),
             TestFiles::read(m_marker).constData());
    QVERIFY(!QFileInfo::exists(m_marker + ".previous"));
}

void TestAutoUpdateYDL::unverifiedBuildNeverRuns_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("tampered after signing") << "tampered";
    QTest::newRow("signed by another key") << "foreign key";
    QTest::newRow("truncated signature") << "truncated";
    QTest::newRow("key setting not a key") << "bad key";
}

void TestAutoUpdateYDL::unverifiedBuildNeverRuns()
{
    QFETCH(QString, fault);
    // The two builds share a date and differ only in their marker path. honest is the one signed,
    // so whichever marker appears shows which build ran.
    const QByteArray honest = toolScript(QStringLiteral("2026.12.01"), m_marker + ".honest");
    const QByteArray evil = toolScript(QStringLiteral("2026.12.01"), m_marker);
    QByteArray signature = m_key->sign(honest);
    QByteArray served = honest;
    // Each fault in turn: bytes changed after signing, a valid signature from a fresh key that is
    // not in the settings, a signature one byte short, or a key setting that is not a Base64 key.
    if (fault == "tampered") {
        served = evil;
    } else if (fault == "foreign key") {
        served = evil;
        signature = SigningKey().sign(evil);
    } else if (fault == "truncated") {
        signature.chop(1);
    } else {
        setSettingValue(QStringLiteral("ToolSigningKey"), QStringLiteral("not a key"));
    }
    serveBuild(served, signature);
    const QByteArray previous = TestFiles::read(m_previousTool);
    AutoUpdateYDL updater;
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));

    updater.dailyCheck();

    // The run ends when the refused download is gone again.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->hits(kSignaturePath) == 1 && !QFileInfo::exists(m_work + "/update-dl"),
                             kRunTimeoutMs);
    // A single probe: the current tool was asked its version, and the refused download was never
    // run, not even with --version.
    QCOMPARE(probes.count(), 1);
    QVERIFY(!QFileInfo::exists(m_marker));
    // In the truncated and bad-key rows the correctly signed bytes were served, yet they must not
    // run either.
    QVERIFY(!QFileInfo::exists(m_marker + ".honest"));
    QCOMPARE(TestFiles::read(m_previousTool), previous);
    QCOMPARE(getSettingValue(QStringLiteral("LastYoutubeDL")), m_previousTool);
    QCOMPARE(getYoutubedlPath(), m_previousTool);
}

void TestAutoUpdateYDL::checkRunsOnceADay()
{
    // The stored date is the clock's own day, so this dailyCheck returns without starting a probe.
    setSettingValue(QStringLiteral("LastCheckDate"), QStringLiteral("2026.12.12"));
    AutoUpdateYDL updater;
    updater.dailyCheck();
    QCOMPARE(updater.probeProcess.state(), QProcess::NotRunning);

    m_clock->advanceDays(1);
    // One day later the check goes ahead. A 404 for the date ends it after the query, so no build
    // is requested.
    m_server->serveStatus(kDatePath, 404);
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));
    updater.dailyCheck();
    // The new date is stored by dailyCheck itself, before the probe has finished.
    QCOMPARE(getSettingValue(QStringLiteral("LastCheckDate")), QStringLiteral("2026.12.13"));
    QVERIFY(probes.wait(kRunTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->hits(kDatePath), 1, kRunTimeoutMs);

    // A second updater on the same day reads the stored date and does nothing, as a restart of the
    // program would.
    AutoUpdateYDL secondStart;
    secondStart.dailyCheck();
    QCOMPARE(secondStart.probeProcess.state(), QProcess::NotRunning);
    QCOMPARE(m_server->hits(kBuildPath), 0);
}

void TestAutoUpdateYDL::youngToolAsksNothing_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("queries");
    // The tool reports 2026.12.10: a week later it is old enough.
    QTest::newRow("six days old") << QDate(2026, 12, 16) << 0;
    QTest::newRow("seven days old") << QDate(2026, 12, 17) << 1;
}

void TestAutoUpdateYDL::youngToolAsksNothing()
{
    QFETCH(QDate, today);
    QFETCH(int, queries);
    installPreviousTool(QStringLiteral("2026.12.10"));
    // Morning of the chosen day; the tool is six or seven days old by its reported date.
    m_clock->setNow(QDateTime(today, QTime(8, 0)));
    m_server->serveData(kDatePath, "2026.12.01", "text/plain"); // older than the tool: nothing to download
    AutoUpdateYDL updater;
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));

    updater.dailyCheck();
    QVERIFY(probes.wait(kRunTimeoutMs));
    // The age is judged as the probe ends: the query is under way or never sent.
    QCOMPARE(updater.queryReply != nullptr, queries > 0);
    // Waiting for the reply to clear lets a query that was sent be fully handled before the hits
    // are counted.
    QTRY_VERIFY_WITH_TIMEOUT(updater.queryReply == nullptr, kRunTimeoutMs);

    QCOMPARE(m_server->hits(kDatePath), queries);
    QCOMPARE(updater.currentVersion, QStringLiteral("2026.12.10"));
    QCOMPARE(m_server->hits(kBuildPath), 0);
}

void TestAutoUpdateYDL::failedDownloadsStopAfterFiveAttempts()
{
    // Every build request gets status 500 with a partial body, so each attempt fails and the
    // signature is never asked for.
    m_server->serveStatus(kBuildPath, 500, "Internal Server Error", "partial");
    const QByteArray previous = TestFiles::read(m_previousTool);
    AutoUpdateYDL updater;

    updater.dailyCheck();

    // retries reaches 5 and the server counts exactly 5 build requests, so no sixth attempt is
    // made. The failed partial file must be gone.
    QTRY_COMPARE_WITH_TIMEOUT(updater.retries, 5, kRunTimeoutMs);
    QCOMPARE(m_server->hits(kBuildPath), 5);
    QCOMPARE(m_server->hits(kSignaturePath), 0);
    QVERIFY(!QFileInfo::exists(m_work + "/update-dl"));
    QCOMPARE(TestFiles::read(m_previousTool), previous);
    QCOMPARE(getSettingValue(QStringLiteral("LastYoutubeDL")), m_previousTool);
}

void TestAutoUpdateYDL::dateAnswerMustBeADate_data()
{
    QTest::addColumn<QByteArray>("answer");
    // Each answer fails the date check: dashes instead of dots, an extra digit, a day that does
    // not exist, or an HTML page. By contrast, the "2026.12.01\n" served by init is accepted.
    QTest::newRow("not a date") << QByteArray("2026-12-01");
    QTest::newRow("too long") << QByteArray("2026.12.011");
    QTest::newRow("impossible day") << QByteArray("2026.02.30");
    QTest::newRow("html") << QByteArray("<html>gone</html>");
}

void TestAutoUpdateYDL::dateAnswerMustBeADate()
{
    QFETCH(QByteArray, answer);
    m_server->serveData(kDatePath, answer, "text/plain");
    AutoUpdateYDL updater;
    QSignalSpy probes(&updater.probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)));

    updater.dailyCheck();
    QVERIFY(probes.wait(kRunTimeoutMs));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->hits(kDatePath), 1, kRunTimeoutMs);
    // The answer is handled in the event loop turn after its reply finishes.
    QTRY_VERIFY_WITH_TIMEOUT(updater.queryReply == nullptr, kRunTimeoutMs);

    // A rejected answer leaves serverVersion empty, and no build is requested.
    QCOMPARE(updater.serverVersion, QString());
    QCOMPARE(m_server->hits(kBuildPath), 0);
}

POMAREL_TEST_GUILESS_MAIN(TestAutoUpdateYDL)
#include "test_autoupdateydl.moc"
