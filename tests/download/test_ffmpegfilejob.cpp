// The download core's short ffmpeg jobs (the srt copy of a subtitle), on the
// real ffmpeg: the file lands under its name, and a file that another
// program puts at that name while the job runs stays as it is.
#include "download/ffmpegfilejob.h"
#include "tests/support/standinffmpeg.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QStandardPaths>

namespace {
const int kJobTimeoutMs = 60000;
const QByteArray kSubtitle = "WEBVTT\n\n00:00:00.500 --> 00:00:02.000\nHello\n";

// Runs the srt copy of a subtitle made in folder and waits for its end.
bool copyToSrt(const QString &folder)
{
    if (!TestFiles::write(folder + "/clip.en.vtt", kSubtitle))
        return false;
    QObject owner;
    const QString srt = folder + "/clip.en.srt";
    FfmpegFileJob::run({"-i", folder + "/clip.en.vtt", srt}, srt, kJobTimeoutMs, &owner);
    return QTest::qWaitFor([&] { return owner.children().isEmpty(); }, kJobTimeoutMs);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
}

class TestFfmpegFileJob : public QObject
{
    Q_OBJECT

private slots:
    void writesTheFileUnderItsName();
    void aFileMadeAtTheNameMeanwhileStays();
    void aFailedJobLeavesNothing();
};

void TestFfmpegFileJob::writesTheFileUnderItsName()
{
    const QString folder = TestSandbox::makeFolder("written");
    QVERIFY(copyToSrt(folder));
    QVERIFY(TestFiles::read(folder + "/clip.en.srt").contains("00:00:00,500 --> 00:00:02,000"));
    QCOMPARE(entries(folder), QStringList({"clip.en.srt", "clip.en.vtt"}));
}

void TestFfmpegFileJob::aFileMadeAtTheNameMeanwhileStays()
{
    const QString folder = TestSandbox::makeFolder("planted");
    const QString srt = folder + "/clip.en.srt";
    // Another program makes the file between the job's start and ffmpeg's write.
    StandInFfmpeg ffmpeg("#!/bin/sh\nprintf theirs > '" + srt.toUtf8() + "'\nexec '"
                         + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n");
    QVERIFY(copyToSrt(folder));
    QCOMPARE(TestFiles::read(srt), QByteArray("theirs"));
    QCOMPARE(entries(folder), QStringList({"clip.en.srt", "clip.en.vtt"}));
}

void TestFfmpegFileJob::aFailedJobLeavesNothing()
{
    const QString folder = TestSandbox::makeFolder("failed");
    QObject owner;
    const QString srt = folder + "/clip.en.srt";
    FfmpegFileJob::run({"-i", folder + "/missing.vtt", srt}, srt, kJobTimeoutMs, &owner);
    QVERIFY(QTest::qWaitFor([&] { return owner.children().isEmpty(); }, kJobTimeoutMs));
    QCOMPARE(entries(folder), QStringList());
}

POMAREL_TEST_GUILESS_MAIN(TestFfmpegFileJob)
#include "test_ffmpegfilejob.moc"
