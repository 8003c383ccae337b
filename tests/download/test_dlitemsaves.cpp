#include "download/dlformatitem.h"
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "tests/download/formatsite.h"
#include "tests/download/itemfixture.h"
#include "tests/support/mediaprobe.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Answers the quality question as a person would: the first format of the
// wanted kind and extension, with subtitles in the wanted language.
class ChoosingHost : public RecordingHost
{
public:
    int kind = -1;              // any
    QString ext;                // any when empty
    QString subtitleLang;       // no subtitles when empty

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override
    {
        QualityChoice choice = RecordingHost::chooseQuality(title, record, subtitleLangs, autoCaptionLangs);
        for (const DLFormatItem *format : record->m_formats) {
            if ((kind < 0 || format->kind == kind) && (ext.isEmpty() || format->ext == ext)) {
                choice.formatId = format->format_id;
                break;
            }
        }
        choice.subtitle = !subtitleLang.isEmpty();
        choice.subtitleLang = subtitleLang;
        return choice;
    }
};

// A stream that loses a stretch (a skipped fragment) falls short by at least
// its second; encoders pad or trim far less.
constexpr double gapToleranceSeconds = 0.25;

QStringList savedFiles(const QString &folder)
{
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.sort();
    return files;
}

} // namespace

// What a download item saves with the settings a person chose: analysis, the
// quality choice, download, merge and conversion with the real yt-dlp and
// ffmpeg against the local server.
class TestDLItemSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { m_fx.endRound(); }

    void savedFilesHoldWhatWasChosen_data();
    void savedFilesHoldWhatWasChosen();

private:
    // Runs item through analysis and download; true once it left the
    // downloading state.
    bool analyseAndDownload(DLItemData &item, const QString &url);
    // The download failed and counts down to another attempt; nothing
    // reached the save folder and the fetched pieces stay for that attempt.
    void verifyFailedWithPiecesKept(DLItemData &item);
    int videoFragmentRequests() const;

    ItemFixture m_fx;
    FormatSite m_formats;
    ChoosingHost m_host;
};

void TestDLItemSaves::initTestCase()
{
    QString error;
    QVERIFY2(m_fx.startSite(&error), qPrintable(error));
    QVERIFY2(m_formats.build(m_fx.server, TestSandbox::makeFolder("formats"), &error), qPrintable(error));
}

void TestDLItemSaves::init()
{
    m_fx.beginRound();
    m_host.setHistory(m_fx.operations.get());
    DLItemHost::install(&m_host);
}

// One row per case: the link, the format chosen, the conversion and subtitle
// settings, and what the save folder must then hold. A row whose fragment is
// missing must fail first, keep what it fetched, and save the whole file once
// the fragment is served again.
void TestDLItemSaves::savedFilesHoldWhatWasChosen_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("convert");        // the setting on: "mp4", "mp3" or none
    QTest::addColumn<QString>("subtitleLang");
    QTest::addColumn<bool>("missingFragment");
    QTest::addColumn<QString>("fileName");       // the video, beside it only its subtitles
    QTest::addColumn<int>("videoStreams");
    QTest::addColumn<int>("audioStreams");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QString>("cue");

    const int videoOnly = DL_FormatVideoOnly;
    const int audioOnly = DL_FormatAudioOnly;
    const auto subtitlesOf = [](const QString &stem, const QString &lang) {
        return QStringList{stem + "." + lang + ".srt", stem + "." + lang + ".vtt"};
    };
    // The sound of a video comes separately as opus in webm.
    QTest::newRow("vp9 + opus DASH") << "/vp9opus/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.webm" << 1 << 1 << QStringList() << "";
    QTest::newRow("vp9 + opus DASH, mp4 setting") << "/vp9opus/manifest.mpd" << videoOnly << "" << "mp4" << ""
                                                  << false << "manifest.mp4" << 1 << 1 << QStringList() << "";
    // The downloader names no video codec for a page's sources.
    QTest::newRow("page source without a video codec, mp3 setting")
        << "/codecs.html" << -1 << "webm" << "mp3" << "" << false << "Codecs clip (1).webm" << 1 << 1
        << QStringList() << "";
    QTest::newRow("page source without a video codec, mp4 setting")
        << "/codecs.html" << -1 << "webm" << "mp4" << "" << false << "Codecs clip (1).mp4" << 1 << 1
        << QStringList() << "";
    // A converted file and its subtitles share one name.
    QTest::newRow("webm with subtitles, mp4 setting")
        << "/websubs.html" << -1 << "webm" << "mp4" << "en" << false << "Websubs clip (1).mp4" << 1 << 1
        << subtitlesOf("Websubs clip (1)", "en") << FormatSite::englishCue;
    QTest::newRow("sound with subtitles, mp3 setting")
        << "/audsubs.html" << audioOnly << "" << "mp3" << "de" << false << "Audsubs clip (1).mp3" << 0 << 1
        << subtitlesOf("Audsubs clip (1)", "de") << FormatSite::germanCue;
    // "English" chosen where en-GB is listed first.
    QTest::newRow("en chosen beside en-GB") << "/tracks.html" << -1 << "" << "" << "en" << false
                                            << "Tracks clip (1).mp4" << 1 << 1 << subtitlesOf("Tracks clip (1)", "en")
                                            << FormatSite::englishCue;
    QTest::newRow("DASH with a missing audio fragment") << "/gap/manifest.mpd" << videoOnly << "" << "" << ""
                                                        << true << "manifest.mp4" << 1 << 1 << QStringList() << "";
    // Merges and conversions that worked before.
    QTest::newRow("DASH h264 + aac") << "/dash/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.mp4" << 1 << 1 << QStringList() << "";
    QTest::newRow("DASH vp9 + m4a") << "/vp9m4a/manifest.mpd" << videoOnly << "" << "" << "" << false
                                    << "manifest.webm" << 1 << 1 << QStringList() << "";
    QTest::newRow("webm to mp4") << "/webm.html" << -1 << "webm" << "mp4" << "" << false << "Webm clip (1).mp4" << 1
                                 << 1 << QStringList() << "";
    QTest::newRow("sound to mp3") << "/audio.html" << audioOnly << "" << "mp3" << "" << false << "Audio clip (1).mp3"
                                  << 0 << 1 << QStringList() << "";
}

void TestDLItemSaves::savedFilesHoldWhatWasChosen()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    QFETCH(QString, ext);
    QFETCH(QString, convert);
    QFETCH(QString, subtitleLang);
    QFETCH(bool, missingFragment);
    QFETCH(QString, fileName);
    QFETCH(QStringList, subtitles);
    QFETCH(QString, cue);
    m_host.kind = kind;
    m_host.ext = ext;
    m_host.subtitleLang = subtitleLang;
    downloadOptions().DL_ConvertVideo2mp4 = convert == "mp4";
    downloadOptions().DL_ConvertAudio2mp3 = convert == "mp3";
    downloadOptions().AutoReDownload = true;
    const QString saveFolder = downloadOptions().saveFolder;

    DLItemData item;
    QVERIFY(analyseAndDownload(item, m_fx.server.url(path)));
    if (missingFragment) {
        verifyFailedWithPiecesKept(item);
        if (QTest::currentTestFailed())
            return;
        // The next attempt, as the countdown or the row's button starts it.
        m_formats.serveMissingFragment(m_fx.server);
        const int videoRequests = videoFragmentRequests();
        item.retryNow();
        QCOMPARE(item.m_state, int(DL_WaitDownload));
        item.startDownloadAndShow();
        QTRY_VERIFY_WITH_TIMEOUT(item.m_state != DL_Downloading, ItemFixture::toolTimeoutMs);
        QCOMPARE(videoFragmentRequests(), videoRequests);
    }

    QCOMPARE(item.m_state, int(DL_Finished));
    const QString saved = item.takeFileInfo()->finishfilename;
    QCOMPARE(saved, saveFolder + "/" + fileName);
    for (const QString &subtitle : qAsConst(subtitles))
        QTRY_VERIFY_WITH_TIMEOUT(TestFiles::read(saveFolder + "/" + subtitle).contains(cue.toUtf8()), 30000);
    QStringList expectedFiles = subtitles + QStringList{fileName};
    expectedFiles.sort();
    QCOMPARE(savedFiles(saveFolder), expectedFiles);

    const MediaProbe probe = MediaProbe::probe(saved);
    QVERIFY2(probe.ok, qPrintable(probe.error));
    QTEST(probe.count("video"), "videoStreams");
    QTEST(probe.count("audio"), "audioStreams");
    const double sourceSeconds = MediaProbe::packetSeconds(m_formats.clipPath(), "audio");
    const double savedSeconds = MediaProbe::packetSeconds(saved, "audio");
    QVERIFY2(qAbs(savedSeconds - sourceSeconds) < gapToleranceSeconds,
             qPrintable(QStringLiteral("sound of %1 s, source %2 s").arg(savedSeconds).arg(sourceSeconds)));
}

bool TestDLItemSaves::analyseAndDownload(DLItemData &item, const QString &url)
{
    item.setUrl(url, false);
    item.m_info->rowid = m_fx.history->addUrl(url);
    item.startAnalysis();
    if (!QTest::qWaitFor([&] { return item.m_state == DL_WaitDownload; }, ItemFixture::toolTimeoutMs))
        return false;
    item.startDownloadAndShow();
    return QTest::qWaitFor([&] { return item.m_state != DL_Downloading; }, ItemFixture::toolTimeoutMs);
}

void TestDLItemSaves::verifyFailedWithPiecesKept(DLItemData &item)
{
    QCOMPARE(item.m_state, int(DL_DownloadFailed));
    QVERIFY(item.m_timer_autoredl->isActive());
    QCOMPARE(savedFiles(downloadOptions().saveFolder), QStringList());
    const DrovitzObj *driver = item.m_dlObj;
    QVERIFY2(driver->m_errorText.contains("fragment"), qPrintable(driver->m_errorText));
    QVERIFY(QFileInfo::exists(driver->m_infoJson->m_workPath));
    QVERIFY(QFileInfo::exists(driver->m_audioFile + ".part"));
}

int TestDLItemSaves::videoFragmentRequests() const
{
    int count = 0;
    for (const LocalHttpServer::Request &request : m_fx.server.requests())
        count += request.path.startsWith("/gap/chunk-stream0") ? 1 : 0;
    return count;
}

POMAREL_TEST_GUILESS_MAIN(TestDLItemSaves)
#include "test_dlitemsaves.moc"
