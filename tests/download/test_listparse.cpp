/*
 * Feeds the listing parsers of DrovitzObj with fixture files and inline text, then checks the
 * public fields each parser leaves behind. parseSubtitlesList fills two language lists and two
 * flags. parseBiliPages, parsePlaylistEntries and parsePlaylistTitles fill the list title, the
 * entry names, the entry URLs and the untitled flag. Each test builds a fresh driver and sometimes
 * presets those fields first, which shows whether a parse replaces them, appends to them or leaves
 * them alone. Fixtures are read by readParserFixture from a path under a folder named for the tool
 * whose output they hold.
 */
#include "download/drovitzobj.h"
#include "tests/download/parserfixtures.h"
#include "tests/support/testmain.h"

class TestListParse : public QObject
{
    Q_OBJECT
private slots:
    void readsSubtitleListings_data();
    void readsSubtitleListings();
    void keepsTheSectionAcrossCalls();
    void readsBilibiliListings_data();
    void readsBilibiliListings();
    void bilibiliListingsOnlyAppend();
    void readsFlatPlaylists_data();
    void readsFlatPlaylists();
    void flatPlaylistGarbageChangesNothing_data();
    void flatPlaylistGarbageChangesNothing();
    void readsYougetChannelOutput();
    void yougetChannelGarbageEmptiesTheList();
    void yougetChannelKeepsOnlyWebLinks();
};

// The "parsed" column expects true once a language table was read, and "none" expects true only
// when the text says there are neither subtitles nor automatic captions.
void TestListParse::readsSubtitleListings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("subtitles");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<bool>("none");

    QTest::newRow("classic listing") << readParserFixture("classic/list-subs.txt") << QStringList{"en"} << QStringList{"af", "en"}
                                     << true << false;
    QTest::newRow("yt-dlp page, one format per row") << readParserFixture("ytdlp/page.list-subs.txt") << QStringList{"en"}
                                                     << QStringList{} << true << false;
    // A listing that reports no subtitles for a direct file gives no languages and leaves "parsed"
    // false, so "parsed" means that a table was read, not merely that a listing came in.
    QTest::newRow("yt-dlp direct file: no subtitles only") << readParserFixture("ytdlp/direct.list-subs.txt") << QStringList{}
                                                           << QStringList{} << false << false;
    // Each row's language is its first token, even when the name column holds spaces, as in
    // "German (Germany)". The expected list has only "en" and "de-DE", so the "fr" row, whose
    // columns do not line up with the header, is expected to be dropped.
    QTest::newRow("yt-dlp name column")
        << "[info] Available subtitles for x:\nLanguage Name                 Formats\n"
           "en       English             vtt, ttml, srv3\nde-DE    German (Germany)    json3, vtt\nfr       French   ttml\n"
        << QStringList{"en", "de-DE"} << QStringList{} << true << false;
    // Both "has no" lines are present here, which is what makes "none" true; "parsed" stays false
    // because no table follows.
    QTest::newRow("neither subtitles nor captions")
        << "[youtube] x: Downloading webpage\nx has no subtitles\nx has no automatic captions\n"
        << QStringList{} << QStringList{} << false << true;
    // Rows are read only after a "Language" header line, so a row right after the section line is
    // ignored.
    QTest::newRow("rows before a table header are not read")
        << "Available subtitles for x:\nen       vtt, ttml\n" << QStringList{} << QStringList{} << false << false;
    QTest::newRow("empty") << "" << QStringList{} << QStringList{} << false << false;
}

void TestListParse::readsSubtitleListings()
{
    QFETCH(QString, text);
    DrovitzObj driver;
    driver.parseSubtitlesList(text);
    QTEST(driver.m_subtitleLangs, "subtitles");
    QTEST(driver.m_autoCaptionLangs, "captions");
    QTEST(driver.m_subListParsed, "parsed");
    QTEST(driver.m_noSubtitles, "none");
}

// The section heading and its table arrive in two calls, as separate chunks of output would. The
// driver has to carry the automatic-captions section over to the second call, or "ja" would land
// among the subtitles.
void TestListParse::keepsTheSectionAcrossCalls()
{
    DrovitzObj driver;
    driver.parseSubtitlesList("[info] Available automatic captions for x:\n");
    driver.parseSubtitlesList("Language formats\nja       vtt, ttml\n");
    QCOMPARE(driver.m_autoCaptionLangs, QStringList{"ja"});
    QVERIFY(driver.m_subtitleLangs.isEmpty());
}

void TestListParse::readsBilibiliListings_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("withoutTitle");

    QTest::newRow("pages") << "pages.txt" << "A Work Title" << QStringList{"Intro", "Main Part"}
                           << QStringList{"https://www.bilibili.com/video/BV1xx?p=1", "https://www.bilibili.com/video/BV1xx?p=2"}
                           << false;
    // The row name marks a null title in the fixture; the expected list title is the first
    // episode's name, "Episode One".
    QTest::newRow("episodes, title null") << "eplist.txt" << "Episode One"
                                          << QStringList{"Episode One", "Episode Two", "Episode Three"}
                                          << QStringList{"https://www.bilibili.com/bangumi/play/ep3001",
                                                         "https://www.bilibili.com/bangumi/play/ep3002",
                                                         "https://www.bilibili.com/bangumi/play/ep3003"}
                                          << false;
    QTest::newRow("data, tag when no description") << "data.txt" << "Tagged" << QStringList{"Tagged", "Described"}
                                                   << QStringList{"https://www.bilibili.com/video/av90001",
                                                                  "https://www.bilibili.com/video/av90002"}
                                                   << false;
}

void TestListParse::readsBilibiliListings()
{
    QFETCH(QString, file);
    DrovitzObj driver;
    // The preset URL carries "?P=7", yet the "pages" row expects "?p=1" and "?p=2" on the bare
    // video address, so the page part of the current URL is not carried into entry URLs.
    driver.m_url = "https://www.bilibili.com/video/BV1xx?P=7";
    // The flag is preset to true and every row expects false, so a parse that finds entry titles
    // clears it.
    driver.m_entriesWithoutTitle = true;
    driver.parseBiliPages(readParserFixture("bilibili/" + file));
    QTEST(driver.m_listTitle, "title");
    QTEST(driver.m_entryNames, "names");
    QTEST(driver.m_entryUrls, "urls");
    QTEST(driver.m_entriesWithoutTitle, "withoutTitle");
}

void TestListParse::bilibiliListingsOnlyAppend()
{
    DrovitzObj driver;
    driver.m_url = "https://www.bilibili.com/video/BV1xx";
    driver.m_listTitle = "kept";
    driver.m_entryNames = QStringList{"Earlier"};
    driver.m_entryUrls = QStringList{"https://www.bilibili.com/video/BV1xx?p=2"};

    // Without the markers or a known block nothing changes.
    driver.parseBiliPages("no markers at all");
    // Markers around a block other than a known one, and an end marker placed before the start
    // marker with a cut-off pages block, must both leave the preset title and the single entry as
    // they were.
    driver.parseBiliPages("--------bililist------start\n{\"other\":[{\"x\":1}]}\n--------bililist------end");
    driver.parseBiliPages("--------bililist------end\n--------bililist------start\n\"pages\":[{\"cid\"");
    QCOMPARE(driver.m_listTitle, QString("kept"));
    QCOMPARE(driver.m_entryNames.size(), 1);

    // A listing without a title block appends and takes the first entry's title.
    QString listing = readParserFixture("bilibili/pages.txt");
    // Cuts the fixture just before its title block, so only the pages block remains.
    listing.truncate(listing.indexOf("Bililist--title--start"));
    driver.parseBiliPages(listing);
    // The new entry is appended after "Earlier", not put in its place. The title comes from the
    // first entry in the whole list, "Earlier", not from the newly parsed "Intro".
    QCOMPARE(driver.m_entryNames, (QStringList{"Earlier", "Intro"}));
    QCOMPARE(driver.m_listTitle, QString("Earlier"));

    // No entry title anywhere: the list has no title.
    DrovitzObj untitled;
    // A page entry with a cid and a page number but no name gives an empty title and sets the
    // untitled flag.
    untitled.parseBiliPages("--------bililist------start\n{\"pages\":[{\"cid\":1,\"page\":1}]}\n--------bililist------end");
    QVERIFY(untitled.m_listTitle.isEmpty());
    QVERIFY(untitled.m_entriesWithoutTitle);
}

void TestListParse::readsFlatPlaylists_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("urls");
    QTest::addColumn<bool>("withoutTitle");

    // The second entry's name falls back to its id "vid4", and that fallback is what sets
    // withoutTitle to true. Bare ids become watch URLs.
    QTest::newRow("classic ids") << "classic/flat-playlist.json" << "Classic List" << QStringList{"First", "vid4"}
                                 << QStringList{"https://www.youtube.com/watch?v=vid1", "https://www.youtube.com/watch?v=vid4"}
                                 << true;
    // The expected URLs end in this fragment prefix, then the entry's number and a closing that is
    // written out in each row.
    const QString smuggle = "#__youtubedl_smuggle=%7B%22force_videoid%22%3A+%22http%3A%2F%2F127.0.0.1%3A8000%2Fclip.mp4%3Fe%3D";
    QTest::newRow("yt-dlp full links") << "ytdlp/feed.flat-playlist.json" << "Harness Feed"
                                       << QStringList{"Episode 1", "Episode 2"}
                                       << QStringList{"http://127.0.0.1:8000/clip.mp4?e=1" + smuggle + "1%22%7D",
                                                      "http://127.0.0.1:8000/clip.mp4?e=2" + smuggle + "2%22%7D"}
                                       << false;
}

void TestListParse::readsFlatPlaylists()
{
    QFETCH(QString, file);
    DrovitzObj driver;
    // Presetting "stale" shows that this parser replaces both lists instead of appending to them.
    driver.m_entryNames = QStringList{"stale"};
    driver.m_entryUrls = QStringList{"stale"};
    driver.parsePlaylistEntries(readParserFixture(file));
    QTEST(driver.m_listTitle, "title");
    QTEST(driver.m_entryNames, "names");
    QTEST(driver.m_entryUrls, "urls");
    QTEST(driver.m_entriesWithoutTitle, "withoutTitle");
}

void TestListParse::flatPlaylistGarbageChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    // The three rows are too short to hold a listing, not JSON at all, and JSON cut off partway.
    QTest::newRow("short") << "  {}   ";
    QTest::newRow("not json") << "ERROR: Unable to download webpage";
    QTest::newRow("truncated") << R"({"title": "Cut", "entries": [{"url": "a", "tit)";
}

void TestListParse::flatPlaylistGarbageChangesNothing()
{
    QFETCH(QString, text);
    DrovitzObj driver;
    driver.m_listTitle = "kept";
    driver.m_entryNames = QStringList{"kept"};
    driver.parsePlaylistEntries(text);
    QCOMPARE(driver.m_listTitle, QString("kept"));
    QCOMPARE(driver.m_entryNames, QStringList{"kept"});

    // Wrong types inside valid JSON are read as missing values.
    driver.parsePlaylistEntries(R"({"title": 5, "entries": [{"url": 7, "title": "x"}, {"url": "file:///etc/passwd", "title": "y"}, 3]})");
    QVERIFY(driver.m_listTitle.isEmpty());
    QVERIFY(driver.m_entryUrls.isEmpty());
}

void TestListParse::readsYougetChannelOutput()
{
    DrovitzObj driver;
    // The current URL is a page of av170001. The expected entries of that video become "?p=1" and
    // "?p=2" on it, while the other video keeps its own address.
    driver.m_url = "https://www.bilibili.com/video/av170001?p=3";
    driver.parsePlaylistTitles(readParserFixture("youget/channel.txt"));
    QCOMPARE(driver.m_entryNames, (QStringList{"Part One", "Part Two", "Other Video"}));
    QCOMPARE(driver.m_entryUrls, (QStringList{"https://www.bilibili.com/video/av170001?p=1",
                                              "https://www.bilibili.com/video/av170001?p=2",
                                              "https://www.bilibili.com/video/BV1xx"}));
    // With no separate list title in the output, the first entry's name becomes the list title.
    QCOMPARE(driver.m_listTitle, QString("Part One"));
}

void TestListParse::yougetChannelGarbageEmptiesTheList()
{
    DrovitzObj driver;
    driver.m_listTitle = "old";
    driver.m_entryNames = QStringList{"old"};
    driver.m_entryUrls = QStringList{"old"};
    // Unlike parsePlaylistEntries, this parser empties the title and both lists when its output
    // cannot be read.
    driver.parsePlaylistTitles("you-get: [error] oops, something went wrong");
    QVERIFY(driver.m_listTitle.isEmpty());
    QVERIFY(driver.m_entryNames.isEmpty());
    QVERIFY(driver.m_entryUrls.isEmpty());
}

void TestListParse::yougetChannelKeepsOnlyWebLinks()
{
    DrovitzObj driver;
    driver.m_url = "https://www.bilibili.com/video/BV1xx";
    // The output is a run of pretty-printed JSON objects, one per entry. Only the http entry may
    // survive, and the list title then comes from that survivor.
    driver.parsePlaylistTitles("{\n    \"title\": \"Local\",\n    \"url\": \"file:///etc/passwd\"\n}\n"
                               "{\n    \"title\": \"Web\",\n    \"url\": \"http://127.0.0.1/v\"\n}\n");
    QCOMPARE(driver.m_entryNames, QStringList{"Web"});
    QCOMPARE(driver.m_entryUrls, QStringList{"http://127.0.0.1/v"});
    QCOMPARE(driver.m_listTitle, QString("Web"));
}

POMAREL_TEST_GUILESS_MAIN(TestListParse)
#include "test_listparse.moc"
