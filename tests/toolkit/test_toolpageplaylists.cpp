// A file picked on a tool page that is in fact a playlist naming another
// file of the user's (HLS text under a media or subtitle name) is refused,
// on the real ffmpeg: no page writes that other file's picture, sound or
// text into an output, or says it completed, and a playlist without an end
// does not hold the page.
#include "tests/support/clipmaker.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/toolkit/recordingtoolhost.h"
#include "tests/toolkit/toolpagekind.h"
#include "tests/toolkit/toolpagesession.h"
#include "toolkit/toolpagewidget.h"
#include "widgets/mytempbutton2.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <memory>

namespace {
const int kJobTimeoutMs = 120000;

// How the playlist names the private file.
enum class Form { Relative, Absolute, FileUrl, Endless };

// HLS text whose one segment is target, as form names it from folder.
QByteArray playlist(const QString &target, const QString &folder, Form form)
{
    QString segment = target;
    if (form == Form::Relative)
        segment = QDir(folder).relativeFilePath(target);
    else if (form == Form::FileUrl)
        segment = QUrl::fromLocalFile(target).toString();
    QByteArray text = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXTINF:2.0,\n" + segment.toUtf8() + "\n";
    return form == Form::Endless ? text : text + "#EXT-X-ENDLIST\n";
}


QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}
}

Q_DECLARE_METATYPE(Form)

class TestToolPagePlaylists : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aPickedPlaylistNeverReachesAnOutput_data();
    void aPickedPlaylistNeverReachesAnOutput();

private:
    QString m_private;
    QString m_clip;
    QString m_tune;
};

void TestToolPagePlaylists::initTestCase()
{
    m_private = TestSandbox::makeFolder("Private");
    QString error;
    ClipMaker::Options secret;
    secret.durationSeconds = 2;
    QVERIFY2(ClipMaker::make(m_private + "/secret.mp4", secret, &error), qPrintable(error));
    QVERIFY(TestFiles::write(m_private + "/secret.vtt", "WEBVTT\n\n00:00:00.000 --> 00:00:01.500\nSECRET LINE\n"));
    m_clip = TestSandbox::makeFolder("sources") + "/clip.mp4";
    ClipMaker::Options clip;
    clip.durationSeconds = 3;
    QVERIFY2(ClipMaker::make(m_clip, clip, &error), qPrintable(error));
    m_tune = QFileInfo(m_clip).absolutePath() + "/tune.m4a";
    ClipMaker::Options tune;
    tune.audioOnly = true;
    QVERIFY2(ClipMaker::make(m_tune, tune, &error), qPrintable(error));
}

void TestToolPagePlaylists::aPickedPlaylistNeverReachesAnOutput_data()
{
    QTest::addColumn<Page>("page");
    QTest::addColumn<Pick>("pick");         // which pick is the playlist
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("name");      // the playlist's own name
    QTest::addColumn<QString>("target");    // the private file it names

    QTest::newRow("convert, relative") << Page::Convert << Pick::First << Form::Relative << "rel.mp4" << "secret.mp4";
    QTest::newRow("convert, absolute") << Page::Convert << Pick::First << Form::Absolute << "abs.mkv" << "secret.mp4";
    QTest::newRow("convert, file url") << Page::Convert << Pick::First << Form::FileUrl << "url.ts" << "secret.mp4";
    QTest::newRow("convert, endless") << Page::Convert << Pick::First << Form::Endless << "live.mp4" << "secret.mp4";
    QTest::newRow("rotate") << Page::Rotate << Pick::First << Form::Relative << "rel.mp4" << "secret.mp4";
    QTest::newRow("cut") << Page::Cut << Pick::First << Form::FileUrl << "url.mkv" << "secret.mp4";
    QTest::newRow("split") << Page::Split << Pick::First << Form::Absolute << "abs.ts" << "secret.mp4";
    QTest::newRow("add audio, video") << Page::AddAudio << Pick::First << Form::Relative << "rel.mp4" << "secret.mp4";
    QTest::newRow("add audio, sound") << Page::AddAudio << Pick::Second << Form::Absolute << "tune.m4a"
                                      << "secret.mp4";
    QTest::newRow("add subtitle, video") << Page::AddSubtitle << Pick::First << Form::Absolute << "abs.mkv"
                                         << "secret.mp4";
    QTest::newRow("add subtitle, subtitle") << Page::AddSubtitle << Pick::Second << Form::Relative << "lines.srt"
                                            << "secret.vtt";
    QTest::newRow("join") << Page::Join << Pick::Second << Form::FileUrl << "other.mp4" << "secret.mp4";
}

void TestToolPagePlaylists::aPickedPlaylistNeverReachesAnOutput()
{
    QFETCH(Page, page);
    QFETCH(Pick, pick);
    QFETCH(Form, form);
    QFETCH(QString, name);
    QFETCH(QString, target);
    // The picked folder is a sibling of the private one, as "../Private".
    const QString folder = TestSandbox::makeFolder(QStringLiteral("pick %1").arg(QTest::currentDataTag()));
    const QString clip = folder + "/clip.mp4";
    const QString listed = folder + "/" + name;
    QVERIFY(QFile::copy(m_clip, clip));
    QVERIFY(QFile::copy(m_tune, folder + "/tune.m4a"));
    QVERIFY(TestFiles::write(folder + "/lines.srt", "1\n00:00:00,500 --> 00:00:02,000\nHello\n\n"));
    // The playlist takes the place of one of them, or comes beside.
    QFile::remove(listed);
    QVERIFY(TestFiles::write(listed, playlist(m_private + "/" + target, folder, form)));
    const QStringList before = entries(folder);
    RecordingToolHost host;
    const std::unique_ptr<ToolPageWidget> tool = makeToolPage(page);
    ToolPageSession session(tool.get());

    const bool twoFiles = page == Page::AddAudio || page == Page::AddSubtitle;
    if (page == Page::Join) {
        session.chooseFiles({clip, listed});
        session.click(pickButton(tool.get(), page, Pick::First));
    } else {
        session.chooseFiles({pick == Pick::First ? listed : clip});
        session.click(pickButton(tool.get(), page, Pick::First));
        if (twoFiles) {
            const QString second = folder + (page == Page::AddAudio ? "/tune.m4a" : "/lines.srt");
            session.chooseFiles({pick == Pick::Second ? listed : second});
            session.click(pickButton(tool.get(), page, Pick::Second));
        }
    }
    // A pick that is described at once is refused then; any other fails
    // once started.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return tool->ffmpegProcess.state() == QProcess::NotRunning
                   && (tool->startButton->buttonEnabled || !session.messages.isEmpty());
        },
        kJobTimeoutMs));
    if (session.messages.isEmpty())
        QVERIFY(!session.startAndWaitForMessage(kJobTimeoutMs).isEmpty());

    const QString said = session.messages.join("\n");
    QVERIFY2(!said.contains("completed"), qPrintable(said));
    QCOMPARE(entries(folder), before);
}

POMAREL_TEST_MAIN(TestToolPagePlaylists)
#include "test_toolpageplaylists.moc"
