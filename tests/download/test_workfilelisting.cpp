// The listing of a download's work file: a listing that never comes and an
// ffmpeg that cannot start are told as what they are, and a listing that
// answers brings what the saved name needs of ffmpeg's readers.
#include "download/dljsondata.h"
#include "download/readerextensions.h"
#include "download/workfilelisting.h"
#include "services/folders.h"
#include "tests/download/jobfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/testclock.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>

#include <sys/stat.h>

class TestWorkFileListing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void unlistedWorkFileSaysWhy_data();
    void unlistedWorkFileSaysWhy();
    void answerBringsTheReadersExtensions();
};

void TestWorkFileListing::initTestCase()
{
    TestSandbox::createDocuments();
    QVERIFY(QDir().mkpath(getDownloadTempFolder()));
}

void TestWorkFileListing::unlistedWorkFileSaysWhy_data()
{
    QTest::addColumn<QString>("cause");   // "pipe": a work file ffmpeg never reads a header of; "no ffmpeg"
    QTest::addColumn<QString>("message");

    QTest::newRow("listing never comes") << "pipe" << DrovitzObj::tr("The downloaded file could not be read in time.");
    QTest::newRow("ffmpeg cannot start")
        << "no ffmpeg" << DrovitzObj::tr("ffmpeg could not be started to read the downloaded file.");
}

// The download fails with its cause, not as a file without video or sound,
// and nothing reaches the save folder.
void TestWorkFileListing::unlistedWorkFileSaysWhy()
{
    QFETCH(QString, cause);
    QFETCH(QString, message);
    JobFixture job(QString("unlisted-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    QFile::remove(job.record->m_workPath);
    const auto removeWorkFile = qScopeGuard([&job] { QFile::remove(job.record->m_workPath); });
    const QByteArray path = qgetenv("PATH");
    const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
    if (cause == "pipe") {
        // A pipe without a writer keeps ffmpeg from reading a header.
        QCOMPARE(::mkfifo(QFile::encodeName(job.record->m_workPath).constData(), 0600), 0);
    } else {
        QVERIFY(ClipMaker::make(job.record->m_workPath));
        qputenv("PATH", TestSandbox::makeFolder("no-ffmpeg").toUtf8());
    }

    TestClock clock;
    clock.setIntervalScale(0.01);
    QCOMPARE(endDownloadRun(job), 1);
    QCOMPARE(int(job.record->m_status), 4);
    QCOMPARE(job.driver.m_errorText, message);
    QCOMPARE(savedFiles(job), QStringList());
    QCOMPARE(job.completedValue(), QString("NULL"));
}

// The saved name asks which extensions the container's reader and the writer
// of its sound's kind go by: the listing answers once they are known.
void TestWorkFileListing::answerBringsTheReadersExtensions()
{
    const QString sound = TestSandbox::makeFolder("layer-two") + "/sound.mp2";
    ClipMaker::Options options;
    options.audioOnly = true;
    QVERIFY(ClipMaker::make(sound, options));
    QCOMPARE(ReaderExtensions::of("mp3"), QStringList());
    QCOMPARE(ReaderExtensions::ofSoundWriter("mp2"), QStringList());

    WorkFileListing listing;
    QSignalSpy listed(&listing, &WorkFileListing::listed);
    listing.start(sound, JobFixture::timeoutMs);
    QVERIFY(listed.wait(JobFixture::timeoutMs));
    QCOMPARE(listed.first().first().toBool(), true);
    QCOMPARE(listing.failure(), WorkFileListing::Failure::None);
    QVERIFY(listing.output().contains("Audio: mp2"));
    QVERIFY2(ReaderExtensions::of("mp3").contains("mp2"), qPrintable(ReaderExtensions::of("mp3").join(',')));
    QCOMPARE(ReaderExtensions::ofSoundWriter("mp2"), QStringList({"mp2", "m2a", "mpa"}));
}

POMAREL_TEST_GUILESS_MAIN(TestWorkFileListing)
#include "test_workfilelisting.moc"
