/*
 * Unit tests of DLJsonData reading yt-dlp format lists and info.json files, and of how it picks
 * formats. recordFromFormats parses JSON text with cJSON, hands the root to parseFormats and
 * deletes it afterwards, so anything the record keeps must already be its own. describe and ids
 * flatten m_formats into strings so whole lists can be compared. The data rows cover reading
 * single entries, normalising a list (dropping, ordering, estimating and saturating sizes), whole
 * fixture files, broken files, and selection by audio group, by id and by resolution text.
 */
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "tests/download/parserfixtures.h"
#include "tests/support/testmain.h"

#include <QTemporaryDir>

#include <cjson/cJSON.h>

#include <limits>
#include <memory>

namespace {


// A record whose formats come from a JSON array text, normalised.
std::unique_ptr<DLJsonData> recordFromFormats(const QByteArray &formatsJson)
{
    auto record = std::make_unique<DLJsonData>();
    // parseFormats gets whatever the parse yields, including a non-array root such as the string
    // in the "not an array" row.
    cJSON *formats = cJSON_Parse(formatsJson.constData());
    record->parseFormats(formats);
    cJSON_Delete(formats);
    return record;
}

// "id:width x height" per entry, in list order.
QStringList describe(const DLJsonData &record)
{
    QStringList out;
    for (const DLFormatItem *format : record.m_formats)
        out << QStringLiteral("%1:%2x%3").arg(format->format_id).arg(format->width).arg(format->height);
    return out;
}

// Only the ids, for rows where just the order matters.
QStringList ids(const DLJsonData &record)
{
    QStringList out;
    for (const DLFormatItem *format : record.m_formats)
        out << format->format_id;
    return out;
}

} // namespace

class TestDLJsonData : public QObject
{
    Q_OBJECT
private slots:
    void readsOneFormat_data();
    void readsOneFormat();
    void normalisesTheList_data();
    void normalisesTheList();
    void sizesFallStrictlyDownTheList();
    void estimatesMissingSizesFromVideoOnlyEntries();
    void absurdSizesSaturate();
    void readsClassicInfoJson();
    void infoJsonWithoutFormatsGetsOneEntry();
    void readsRealYtDlpInfoJson_data();
    void readsRealYtDlpInfoJson();
    void brokenInfoJsonLeavesAnEmptyRecord_data();
    void brokenInfoJsonLeavesAnEmptyRecord();
    void selectsAudioCandidatesByGroup_data();
    void selectsAudioCandidatesByGroup();
    void selectsByIdFallingBackToDefault_data();
    void selectsByIdFallingBackToDefault();
    void selectsByResolutionText_data();
    void selectsByResolutionText();
};

void TestDLJsonData::readsOneFormat_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("vcodec");

    // A dropped entry leaves the list empty and ends the row's checks early. A codec profile is
    // cut at its dot and lowercased, so "AVC1.640028" reads as "avc1". Height-only rows expect the
    // width their column gives.
    QTest::newRow("av1 dropped") << QByteArray(R"({"vcodec":"av01.0.08M.08","acodec":"none","height":1080})")
                                 << false << 0 << 0 << 0 << QString();
    QTest::newRow("codec profile cut, lower case") << QByteArray(R"({"vcodec":"AVC1.640028","acodec":"mp4a.40.2","width":1920,"height":1080})")
                                                   << true << 1920 << 1080 << int(DL_FormatMuxed) << "avc1";
    QTest::newRow("height 1440 gives 2160") << QByteArray(R"({"height":1440})") << true << 2160 << 1440 << 1 << QString();
    QTest::newRow("height 144 gives 240") << QByteArray(R"({"height":144})") << true << 240 << 144 << 1 << QString();
    QTest::newRow("height 4320 gives 8192") << QByteArray(R"({"height":4320})") << true << 8192 << 4320 << 1 << QString();
    // Resolution text splits on x in either case; "audio only" has no x and gives 0x0, and a later
    // width key overrides the width taken from the text.
    QTest::newRow("resolution text") << QByteArray(R"({"resolution":"1280X720"})") << true << 1280 << 720 << 1 << QString();
    QTest::newRow("resolution without x") << QByteArray(R"({"resolution":"audio only"})") << true << 0 << 0 << 1 << QString();
    QTest::newRow("later width key wins") << QByteArray(R"({"resolution":"1280x720","width":1000})") << true << 1000 << 720 << 1 << QString();
    // With acodec "none", the entry is video only when the note says dash video (case ignored) or
    // a video codec is named; any other note gives a muxed entry.
    QTest::newRow("dash video note, any case") << QByteArray(R"({"acodec":"none","format_note":"DaSh VIDEO"})")
                                               << true << 0 << 0 << int(DL_FormatVideoOnly) << QString();
    QTest::newRow("no audio, other note") << QByteArray(R"({"acodec":"none","format_note":"720p"})")
                                          << true << 0 << 0 << int(DL_FormatMuxed) << QString();
    QTest::newRow("yt-dlp video only: none audio beside a codec") << QByteArray(R"({"acodec":"none","vcodec":"vp9","format_note":"1080p"})")
                                                                  << true << 0 << 0 << int(DL_FormatVideoOnly) << "vp9";
    QTest::newRow("audio only") << QByteArray(R"({"acodec":"opus","vcodec":"none"})") << true << 0 << 0 << int(DL_FormatAudioOnly) << "none";
    // A missing or null video codec counts as video, unless the extension is a sound file such as
    // MP3 (case ignored).
    QTest::newRow("sound without a video codec is a video") << QByteArray(R"({"acodec":"opus","ext":"webm"})")
                                                           << true << 0 << 0 << int(DL_FormatMuxed) << QString();
    QTest::newRow("null video codec is a video") << QByteArray(R"({"acodec":"mp4a.40.2","vcodec":null,"ext":"mp4"})")
                                                 << true << 0 << 0 << int(DL_FormatMuxed) << QString();
    QTest::newRow("sound file without a video codec") << QByteArray(R"({"acodec":"mp3","ext":"MP3"})")
                                                      << true << 0 << 0 << int(DL_FormatAudioOnly) << QString();
    QTest::newRow("yt-dlp storyboard dropped") << QByteArray(R"({"acodec":"none","vcodec":"none","width":48,"height":27})")
                                               << false << 0 << 0 << 0 << QString();
    // Values of the wrong type or null are skipped rather than failing the entry; numbers too
    // large for an int are clamped to INT_MAX.
    QTest::newRow("wrong types and nulls ignored") << QByteArray(R"({"width":"wide","height":null,"ext":5,"fps":[1],"filesize":-3})")
                                                   << true << 0 << 0 << 1 << QString();
    QTest::newRow("huge numbers saturate") << QByteArray(R"({"width":1e300,"height":1e300,"filesize":1e300})")
                                           << true << INT_MAX << INT_MAX << 1 << QString();
}

void TestDLJsonData::readsOneFormat()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, kept);
    auto record = recordFromFormats("[" + json + "]");
    QCOMPARE(record->m_formats.size(), kept ? 1 : 0);
    if (!kept)
        return;
    const DLFormatItem *format = record->m_formats.first();
    QTEST(format->width, "width");
    QTEST(format->height, "height");
    QTEST(format->kind, "kind");
    QTEST(format->vcodec, "vcodec");
    // Every kept entry ends with a positive audio bit rate, even when none is given.
    QCOMPARE(format->abr > 0, true);
}

void TestDLJsonData::normalisesTheList_data()
{
    QTest::addColumn<QByteArray>("formats");
    QTest::addColumn<QStringList>("expected");

    // At one frame size the mp4 entry is kept over webm, with the extension's case ignored; other
    // sizes are kept.
    QTest::newRow("mp4 preferred at one size")
        << QByteArray(R"([{"format_id":"w","ext":"webm","width":1920,"height":1080},
                          {"format_id":"m","ext":"MP4","width":1920,"height":1080},
                          {"format_id":"s","ext":"webm","width":640,"height":360}])")
        << QStringList{"m:1920x1080", "s:640x360"};
    QTest::newRow("two frame rates stay, higher first")
        << QByteArray(R"([{"format_id":"30","ext":"mp4","width":1920,"height":1080,"fps":30},
                          {"format_id":"60","ext":"mp4","width":1920,"height":1080,"fps":60}])")
        << QStringList{"60:1920x1080", "30:1920x1080"};
    // At one size and extension, the entry without fps is dropped in favour of the one with fps.
    QTest::newRow("unknown frame rate gives way")
        << QByteArray(R"([{"format_id":"a","ext":"mp4","width":1280,"height":720},
                          {"format_id":"b","ext":"mp4","width":1280,"height":720,"fps":25}])")
        << QStringList{"b:1280x720"};
    QTest::newRow("same size twice keeps the first")
        << QByteArray(R"([{"format_id":"a","ext":"webm","width":1280,"height":720,"fps":25},
                          {"format_id":"b","ext":"webm","width":1280,"height":720,"fps":25}])")
        << QStringList{"a:1280x720"};
    QTest::newRow("audio never filtered, moved last")
        << QByteArray(R"([{"format_id":"a1","ext":"m4a","acodec":"mp4a","vcodec":"none"},
                          {"format_id":"a2","ext":"m4a","acodec":"mp4a","vcodec":"none"},
                          {"format_id":"v","ext":"mp4","width":640,"height":360}])")
        << QStringList{"v:640x360", "a2:0x0", "a1:0x0"}; // the exchange sort is not stable
    QTest::newRow("not an array") << QByteArray(R"("formats")") << QStringList{};
    // Each non-object element still makes an entry with an empty id and 0x0, whereas a non-array
    // root gives no entries.
    QTest::newRow("elements of wrong type") << QByteArray(R"([1, "x", null, [2]])") << QStringList{":0x0", ":0x0", ":0x0", ":0x0"};
}

void TestDLJsonData::normalisesTheList()
{
    QFETCH(QByteArray, formats);
    auto record = recordFromFormats(formats);
    QTEST(describe(*record), "expected");
}

void TestDLJsonData::sizesFallStrictlyDownTheList()
{
    // Sizes must fall down the list, so the bigger frame (100 bytes) is raised above the next
    // entry: 300 + 640*360*4 = 300 + 921600 = 921900. The smaller frame keeps its own 300.
    auto record = recordFromFormats(R"([{"format_id":"big","ext":"mp4","width":640,"height":360,"filesize":100},
                                        {"format_id":"small","ext":"mp4","width":320,"height":240,"filesize":300}])");
    QCOMPARE(ids(*record), (QStringList{"big", "small"}));
    QCOMPARE(record->m_formats[1]->filesize, qint64(300));
    QCOMPARE(record->m_formats[0]->filesize, qint64(300 + 640 * 360 * 4));
}

void TestDLJsonData::estimatesMissingSizesFromVideoOnlyEntries()
{
    auto record = recordFromFormats(R"([
        {"format_id":"audio","ext":"m4a","acodec":"mp4a","vcodec":"none","filesize":1000},
        {"format_id":"v720","ext":"mp4","acodec":"none","vcodec":"avc1","width":1280,"height":720,"fps":60,"filesize":50000},
        {"format_id":"muxed720","ext":"mp4","acodec":"opus","vcodec":"vp9","width":1280,"height":720,"fps":30},
        {"format_id":"muxed480","ext":"webm","acodec":"opus","vcodec":"vp9","width":854,"height":480},
        {"format_id":"v360","ext":"mp4","acodec":"none","vcodec":"avc1","width":640,"height":360,"filesize":9000}])");
    // Traced: muxed720 takes v720's 50000 plus audio 1000, even though its fps is 30 against 60;
    // for muxed480, 360 is 120 away and 720 is 240 away, so it takes v360's 9000 plus 1000 =
    // 10000.
    QHash<QString, qint64> sizes;
    for (const DLFormatItem *format : record->m_formats)
        sizes.insert(format->format_id, format->filesize);
    QCOMPARE(sizes.value("muxed720"), qint64(50000 + 1000)); // same width and height
    QCOMPARE(sizes.value("muxed480"), qint64(9000 + 1000));  // nearest height: 360
    QCOMPARE(ids(*record), (QStringList{"v720", "muxed720", "muxed480", "v360", "audio"}));
}

// Sizes of 1e30 are read as the largest size; adding the audio to them must
// not wrap to a negative size.
void TestDLJsonData::absurdSizesSaturate()
{
    // Each 1e30 is read as the largest size, and adding the audio's 1e30 must stay positive.
    // addSizes clamps at the qint64 ends both ways and adds normally in between.
    auto record = recordFromFormats(R"([
        {"format_id":"audio","ext":"m4a","acodec":"mp4a","vcodec":"none","filesize":1e30},
        {"format_id":"v","ext":"mp4","acodec":"none","vcodec":"avc1","width":640,"height":360,"filesize":1e30},
        {"format_id":"muxed","ext":"webm","acodec":"opus","vcodec":"vp9","width":640,"height":360}])");
    for (const DLFormatItem *format : record->m_formats)
        QVERIFY2(format->filesize > 0, qPrintable(format->format_id));
    QCOMPARE(DLJsonData::addSizes(std::numeric_limits<qint64>::max(), 1), std::numeric_limits<qint64>::max());
    QCOMPARE(DLJsonData::addSizes(std::numeric_limits<qint64>::min(), -1), std::numeric_limits<qint64>::min());
    QCOMPARE(DLJsonData::addSizes(5, -7), qint64(-2));
}

void TestDLJsonData::readsClassicInfoJson()
{
    DLJsonData record;
    // Set to 4 to show that parseInfoJson resets it to 0.
    record.m_formatTry = 4;
    // The comma and percent in the file name become underscores in m_fileId.
    record.parseInfoJson(parserFixturePath("classic/abc,d%e.info.json"));
    QCOMPARE(record.m_title, QString("Classic Title"));
    QCOMPARE(record.m_playlistTitle, QString("Some Channel"));
    QCOMPARE(record.m_fileId, QString("abc_d_e"));
    QCOMPARE(record.m_duration, qint64(61500000));
    QCOMPARE(record.m_uploadDate, QString("20200131"));
    QCOMPARE(record.m_uploader, QString("Some Channel"));
    QCOMPARE(record.m_uploaderId, QString("UCchannel"));
    QCOMPARE(record.m_viewCount, qint64(1234));
    QCOMPARE(record.m_playlistIndex, 3);
    QCOMPARE(record.m_defaultFormatId, QString("137+140"));
    QCOMPARE(record.m_webpageUrl, QString("https://www.youtube.com/watch?v=abc"));
    QVERIFY(record.m_fromInfoJson);
    QCOMPARE(record.m_formatTry, 0);
    // av01 dropped, webm 1080 gives way to mp4, 720 gets its width.
    QCOMPARE(describe(record), (QStringList{"299:1920x1080", "137:1920x1080", "136:1280x720", "18:640x360",
                                           "140:0x0", "251:0x0"}));
    // Only the first four entries, the video ones, must strictly fall in size; the sound entries
    // after them are not compared.
    for (int i = 0; i + 1 < 4; ++i)
        QVERIFY(record.m_formats[i]->filesize > record.m_formats[i + 1]->filesize);
}

void TestDLJsonData::infoJsonWithoutFormatsGetsOneEntry()
{
    DLJsonData record;
    // With no formats array, one muxed entry is made from the default format id "22", and a
    // missing duration and view count read as 0.
    record.parseInfoJson(parserFixturePath("classic/noformats.info.json"));
    QCOMPARE(record.m_title, QString("Only Full Title"));
    QCOMPARE(record.m_playlistTitle, QString("Fallback List"));
    QCOMPARE(record.m_defaultFormatId, QString("22"));
    QCOMPARE(record.m_duration, qint64(0));
    QCOMPARE(record.m_viewCount, qint64(0));
    QCOMPARE(record.m_formats.size(), 1);
    QCOMPARE(record.m_formats.first()->kind, int(DL_FormatMuxed));
    QCOMPARE(record.m_formats.first()->format_id, QString("22"));
}

void TestDLJsonData::readsRealYtDlpInfoJson_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<QStringList>("formats");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QString>("audio");     // the separate sound's format id, empty for none

    QTest::newRow("direct file") << "direct.info.json" << "clip" << "mp4" << QStringList{"mp4:0x0"}
                                 << QList<int>{DL_FormatMuxed} << "";
    QTest::newRow("page with video tag") << "page.info.json" << "Harness Clip (1)" << "0" << QStringList{"0:0x0"}
                                         << QList<int>{DL_FormatMuxed} << "";
    QTest::newRow("dash manifest") << "dash.info.json" << "manifest" << "0+1" << QStringList{"0:320x240", "1:0x0"}
                                   << QList<int>{DL_FormatVideoOnly, DL_FormatAudioOnly} << "1";
    QTest::newRow("dash manifest, opus sound as webm")
        << "vp9opus.info.json" << "manifest" << "0+1" << QStringList{"0:320x240", "1:0x0"}
        << QList<int>{DL_FormatVideoOnly, DL_FormatAudioOnly} << "1";
    // yt-dlp keeps the sound codec a page's <source type> names and drops the video codec.
    QTest::newRow("page sources without a video codec")
        << "codecs.info.json" << "Codecs clip (1)" << "1" << QStringList{"0:0x0", "1:0x0"}
        << QList<int>{DL_FormatMuxed, DL_FormatMuxed} << "";
}

void TestDLJsonData::readsRealYtDlpInfoJson()
{
    QFETCH(QString, file);
    QFETCH(QList<int>, kinds);
    DLJsonData record;
    record.parseInfoJson(parserFixturePath("ytdlp/" + file));
    QTEST(record.m_title, "title");
    QTEST(record.m_defaultFormatId, "defaultId");
    QTEST(describe(record), "formats");
    QList<int> actualKinds;
    for (const DLFormatItem *format : record.m_formats) {
        actualKinds << format->kind;
        QVERIFY(format->url.startsWith("http://127.0.0.1:8000/"));
    }
    QCOMPARE(actualKinds, kinds);
    // A false argument asks for the first sound candidate; the empty "audio" column stands for no
    // candidate.
    const DLFormatItem *audio = record.selectAudioFormat(false);
    QTEST(audio ? audio->format_id : QString(), "audio");
}

void TestDLJsonData::brokenInfoJsonLeavesAnEmptyRecord_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray(R"({"title": "Cut", "formats": [{"format_id": "1", "hei)");
    QTest::newRow("not json") << QByteArray("<html>not json</html>");
    QTest::newRow("empty") << QByteArray();
    // The explicit length keeps the bytes after the zero in the file, but the text read ends at
    // the zero, leaving incomplete JSON.
    QTest::newRow("zero byte cuts the text") << QByteArray("{\"title\": \"A\"\0, \"x\": 1}", 24);
}

void TestDLJsonData::brokenInfoJsonLeavesAnEmptyRecord()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    const QString path = folder.filePath("vid.info.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    DLJsonData record;
    record.parseInfoJson(path);
    QVERIFY(record.m_title.isEmpty());
    QVERIFY(record.m_formats.isEmpty());
    // The file id still comes from the file name, "vid.info.json" giving "vid", even when parsing
    // fails; then a missing file must also leave the list empty.
    QCOMPARE(record.m_fileId, QString("vid"));
    record.parseInfoJson(folder.filePath("missing.info.json"));
    QVERIFY(record.m_formats.isEmpty());
}

void TestDLJsonData::selectsAudioCandidatesByGroup_data()
{
    QTest::addColumn<QByteArray>("formats");
    QTest::addColumn<QStringList>("sequence"); // false, then true, true...

    // In the first row, the second call returns nothing: the opus group has no entry at index 1,
    // so the lone opus entry is never reached.
    QTest::newRow("m4a before opus; index counts per group")
        << QByteArray(R"([{"format_id":"o","ext":"opus","acodec":"opus","vcodec":"none"},
                          {"format_id":"m","ext":"m4a","acodec":"mp4a","vcodec":"none"}])")
        << QStringList{"m", ""};
    QTest::newRow("two opus: second reached at index 1")
        << QByteArray(R"([{"format_id":"m","ext":"m4a","acodec":"mp4a","vcodec":"none"},
                          {"format_id":"o1","ext":"opus","acodec":"opus","vcodec":"none"},
                          {"format_id":"o2","ext":"opus","acodec":"opus","vcodec":"none"}])")
        << QStringList{"m", "o2", ""};
    // A muxed entry is never a candidate, and webm opus, as other sound, comes after both groups;
    // the "unknown video codec" row shows that a missing or null vcodec makes an entry video, not
    // sound.
    QTest::newRow("muxed never; other sound after both groups")
        << QByteArray(R"([{"format_id":"v","ext":"mp4","acodec":"mp4a","vcodec":"avc1"},
                          {"format_id":"w","ext":"webm","acodec":"opus","vcodec":"none"}])")
        << QStringList{"w", ""};
    QTest::newRow("yt-dlp opus in webm: the last group, in list order")
        << QByteArray(R"([{"format_id":"v","ext":"webm","acodec":"none","vcodec":"vp9"},
                          {"format_id":"w1","ext":"webm","acodec":"opus","vcodec":"none"},
                          {"format_id":"w2","ext":"webm","acodec":"opus","vcodec":"none"}])")
        << QStringList{"w1", "w2", ""};
    QTest::newRow("a group's sound before other sound")
        << QByteArray(R"([{"format_id":"w","ext":"webm","acodec":"opus","vcodec":"none"},
                          {"format_id":"o","ext":"opus","acodec":"opus","vcodec":"none"}])")
        << QStringList{"o", ""};
    QTest::newRow("unknown video codec is no sound")
        << QByteArray(R"([{"format_id":"v","ext":"webm","acodec":"opus"},
                          {"format_id":"m","ext":"mp4","acodec":"mp4a","vcodec":null}])")
        << QStringList{""};
    QTest::newRow("sound file without a video codec")
        << QByteArray(R"([{"format_id":"s","ext":"mp3","acodec":"mp3"}])")
        << QStringList{"s", ""};
}

void TestDLJsonData::selectsAudioCandidatesByGroup()
{
    QFETCH(QByteArray, formats);
    QFETCH(QStringList, sequence);
    auto record = recordFromFormats(formats);
    for (int i = 0; i < sequence.size(); ++i) {
        // The first call passes false and every later one passes true, advancing through the
        // candidates.
        const DLFormatItem *chosen = record->selectAudioFormat(i > 0);
        QCOMPARE(chosen ? chosen->format_id : QString(), sequence[i]);
    }
}

void TestDLJsonData::selectsByIdFallingBackToDefault_data()
{
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("idAfter");

    // A known id is selected. An unknown one falls back to the default and overwrites the caller's
    // id with it. When neither is known the first entry is selected, yet the caller's id still
    // becomes "yy".
    QTest::newRow("known id") << "b" << "c" << "c" << "c";
    QTest::newRow("unknown id: the default, caller's id changed") << "b" << "zz" << "b" << "b";
    QTest::newRow("neither known: the first") << "yy" << "zz" << "a" << "yy";
}

void TestDLJsonData::selectsByIdFallingBackToDefault()
{
    QFETCH(QString, asked);
    auto record = recordFromFormats(R"([{"format_id":"a","width":1920,"height":1080},
                                        {"format_id":"b","width":1280,"height":720},
                                        {"format_id":"c","width":640,"height":360}])");
    QFETCH(QString, defaultId);
    record->m_defaultFormatId = defaultId;
    record->selectFormatById(asked);
    QVERIFY(record->m_selected);
    QTEST(record->m_selected->format_id, "selected");
    QTEST(asked, "idAfter");
    // The selected size is the selected entry's own; on an empty record nothing is selected, and
    // the size reads 0.
    QCOMPARE(record->selectedFormatFileSize(), record->m_selected->filesize);

    DLJsonData empty;
    empty.selectFormatById(asked);
    QVERIFY(!empty.m_selected);
    QCOMPARE(empty.selectedFormatFileSize(), qint64(0));
}

void TestDLJsonData::selectsByResolutionText_data()
{
    QTest::addColumn<QString>("quality");
    QTest::addColumn<QString>("selected");

    // "1000p" is read as 4096 wide; 1080 is 80 away against 280 for 720, and the 60 fps entry wins
    // at 1080. In "9x1080" both 1080 entries are equally near, so the higher fps wins. A zero
    // frame or unreadable text selects the sound with the highest bit rate, 160 over 128.
    QTest::newRow("exact frame") << "1280x720p" << "v720";
    QTest::newRow("height only reads as 4096 wide, nearest height") << "1000p" << "v1080f60";
    QTest::newRow("nearest height, equal distance: higher fps") << "9x1080" << "v1080f60";
    QTest::newRow("zero frame: best audio bit rate") << "0x0" << "a160";
    QTest::newRow("garbage: best audio") << "axbxc" << "a160";
}

void TestDLJsonData::selectsByResolutionText()
{
    auto record = recordFromFormats(R"([
        {"format_id":"v1080","ext":"mp4","acodec":"none","vcodec":"avc1","width":1920,"height":1080,"fps":30},
        {"format_id":"v1080f60","ext":"mp4","acodec":"none","vcodec":"avc1","width":1920,"height":1080,"fps":60},
        {"format_id":"v720","ext":"mp4","acodec":"none","vcodec":"avc1","width":1280,"height":720},
        {"format_id":"a128","ext":"m4a","acodec":"mp4a","vcodec":"none","abr":128},
        {"format_id":"a160","ext":"m4a","acodec":"mp4a","vcodec":"none","abr":160}])");
    QFETCH(QString, quality);
    record->selectFormatByResolution(quality);
    QVERIFY(record->m_selected);
    QTEST(record->m_selected->format_id, "selected");
}

POMAREL_TEST_GUILESS_MAIN(TestDLJsonData)
#include "test_dljsondata.moc"
