// The extension an output takes beside an input without a suffix, from what
// the real ffmpeg says of clips made here in every common container.
#include "tests/support/clipmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "toolkit/containerextension.h"

#include <QFile>
#include <QProcess>

namespace {
// What "ffmpeg -i path" prints, as a tool page reads it.
QString describe(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), {QStringLiteral("-nostdin"), QStringLiteral("-i"), path});
    if (!ffmpeg.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(ffmpeg.readAll());
}
}

class TestContainerExtension : public QObject
{
    Q_OBJECT

private slots:
    void fileWithoutASuffix_data();
    void fileWithoutASuffix();
    void suffixIsKept();
};

void TestContainerExtension::fileWithoutASuffix_data()
{
    QTest::addColumn<QString>("madeAs");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("mp4") << "mp4" << "lecture" << "mp4";
    QTest::newRow("mov") << "mov" << "lecture" << "mp4";
    QTest::newRow("m4a") << "m4a" << "lecture" << "mp4";
    QTest::newRow("matroska") << "mkv" << "lecture" << "mkv";
    QTest::newRow("webm") << "webm" << "lecture" << "mkv";
    QTest::newRow("avi") << "avi" << "lecture" << "avi";
    QTest::newRow("flv") << "flv" << "lecture" << "flv";
    QTest::newRow("mpegts") << "ts" << "lecture" << "ts";
    QTest::newRow("mp3") << "mp3" << "lecture" << "mp3";
    // The reader of MPEG audio reads layer II too, which no mp3 file takes.
    QTest::newRow("mp2") << "mp2" << "lecture" << "mp2";
    QTest::newRow("opus in ogg") << "opus" << "lecture" << "opus";
    QTest::newRow("wav") << "wav" << "lecture" << "mkv";
    // The name comes after "from" and may hold a line of its own.
    QTest::newRow("name with a line like the input's") << "mp4" << "a\nInput #0, avi, from 'b" << "mp4";
    QTest::newRow("name with quotes and commas") << "flv" << "it's, from 'x', a" << "flv";
}

void TestContainerExtension::fileWithoutASuffix()
{
    QFETCH(QString, madeAs);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    const QString folder = TestSandbox::makeFolder(QString("container-") + QTest::currentDataTag()) + '/';
    ClipMaker::Options options;
    options.durationSeconds = 1;
    options.audioOnly = QStringList{"m4a", "mp3", "mp2", "opus", "wav"}.contains(madeAs);
    QString error;
    QVERIFY2(ClipMaker::make(folder + "clip." + madeAs, options, &error), qPrintable(error));
    QVERIFY(QFile::rename(folder + "clip." + madeAs, folder + name));

    QCOMPARE(ContainerExtension::forInput(folder + name, describe(folder + name)), extension);
}

void TestContainerExtension::suffixIsKept()
{
    QCOMPARE(ContainerExtension::forInput("/v/clip.MOV", QString()), QString("MOV"));
    QCOMPARE(ContainerExtension::forInput("/v/x.mkv files/clip.avi", describe("/nothing/here")), QString("avi"));
    // Nothing described: the container that holds nearly everything.
    QCOMPARE(ContainerExtension::forInput("/v/clip", QString()), QString("mkv"));
    QCOMPARE(ContainerExtension::forInput("/v/clip", describe("/nothing/here")), QString("mkv"));
}

POMAREL_TEST_GUILESS_MAIN(TestContainerExtension)
#include "test_containerextension.moc"
