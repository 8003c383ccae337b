/*
 * Checks the free functions of LinkRules through QtTest data tables. Each `_data` slot declares
 * named columns and adds rows; the slot of the same name without `_data` then runs once per row,
 * fetches those columns by name, and compares the function's result with the expected values.
 */
#include "download/linkrules.h"
#include "tests/support/testmain.h"

using LinkRules::AddressCheck;

// Registers the enum as a metatype so that `QTest::addColumn<AddressCheck>` and `QFETCH` can store
// and read it in a data column; without it those templates do not compile for this type.
Q_DECLARE_METATYPE(LinkRules::AddressCheck)

// The intake rules as tables: no page, no dialog.
class TestLinkRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows show that `asks` is true only when the link names both a clip and a list. A link
    // naming only a list sets `namesList` without asking. `clipForm` keeps just the clip part, so
    // `&list=L2&t=5` is dropped, leaving `watch?v=x1`.
    void playlistForms_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("namesList");
        QTest::addColumn<bool>("asks");
        QTest::addColumn<QString>("clipForm");
        QTest::addColumn<QString>("listForm");
        QTest::newRow("watch with list") << "https://www.youtube.com/watch?v=abc123&list=PL9" << true << true
                                         << "https://www.youtube.com/watch?v=abc123"
                                         << "https://www.youtube.com/playlist?list=PL9";
        // For a plain playlist link the clip form is the bare path with no query, while the list
        // form stays as given.
        QTest::newRow("playlist link") << "https://www.youtube.com/playlist?list=PL9" << true << false
                                       << "https://www.youtube.com/playlist"
                                       << "https://www.youtube.com/playlist?list=PL9";
        QTest::newRow("watch naming only a list") << "https://www.youtube.com/watch?list=PL9" << true << false
                                                  << "https://www.youtube.com/watch"
                                                  << "https://www.youtube.com/playlist?list=PL9";
        // The short form keeps its own shape for the list form instead of being rebuilt as a
        // `/playlist?list=` address.
        QTest::newRow("short link") << "https://youtu.be/abc123?list=PL9" << true << true << "https://youtu.be/abc123"
                                    << "https://youtu.be/abc123?list=PL9";
        QTest::newRow("mobile, extra items dropped") << "https://m.youtube.com/watch?v=x1&list=L2&t=5" << true
                                                     << true << "https://m.youtube.com/watch?v=x1"
                                                     << "https://m.youtube.com/playlist?list=L2";
        QTest::newRow("bare www") << "www.youtube.com/watch?v=q&list=W" << true << true
                                  << "www.youtube.com/watch?v=q" << "www.youtube.com/playlist?list=W";
        // With an `http` scheme the link is not matched at all, so every field stays false or
        // empty.
        QTest::newRow("plain http is no YouTube prefix") << "http://www.youtube.com/watch?v=a&list=PL9" << false
                                                         << false << QString() << QString();
        QTest::newRow("no list") << "https://www.youtube.com/watch?v=abc123&t=10" << false << false << QString()
                                 << QString();
        QTest::newRow("other site") << "https://vimeo.com/1?list=2" << false << false << QString() << QString();
    }
    void playlistForms()
    {
        QFETCH(QString, link);
        QFETCH(bool, namesList);
        QFETCH(bool, asks);
        QFETCH(QString, clipForm);
        QFETCH(QString, listForm);
        // All four fields are compared in every row, so the empty forms of links that name no list
        // are checked as well.
        const LinkRules::PlaylistForms forms = LinkRules::playlistForms(link);
        QCOMPARE(forms.namesList, namesList);
        QCOMPARE(forms.asks, asks);
        QCOMPARE(forms.clipForm, clipForm);
        QCOMPARE(forms.listForm, listForm);
    }

    void checkAddress_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("anySite");
        QTest::addColumn<AddressCheck>("result");
        QTest::newRow("vimeo") << "https://vimeo.com/12345" << false << AddressCheck::Supported;
        QTest::newRow("https www youtube") << "https://www.youtube.com/watch?v=a" << false << AddressCheck::Supported;
        QTest::newRow("naver tv") << "http://tv.naver.com/v/1" << false << AddressCheck::Supported;
        QTest::newRow("bilibili, bare www") << "www.bilibili.com/video/av1" << false << AddressCheck::Supported;
        QTest::newRow("last of table A") << "https://www.watchbox.de/x" << false << AddressCheck::Supported;
        QTest::newRow("subdomain, table B") << "https://music.youtube.com/watch?v=a" << false
                                            << AddressCheck::Supported;
        QTest::newRow("tumblr blog, table B") << "https://someone.tumblr.com/post/1" << false
                                              << AddressCheck::Supported;
        // A host from the second table matches only with a subdomain in front of it, so
        // `tumblr.com` alone is an unsupported site.
        QTest::newRow("table B needs a subdomain") << "https://tumblr.com/post/1" << false
                                                   << AddressCheck::UnsupportedSite;
        QTest::newRow("unknown site") << "https://example.org/v/1" << false << AddressCheck::UnsupportedSite;
        QTest::newRow("unknown site, any site") << "https://example.org/v/1" << true << AddressCheck::Supported;
        QTest::newRow("local server, any site") << "http://127.0.0.1:8000/a.html" << true
                                                << AddressCheck::Supported;
        QTest::newRow("ftp") << "ftp://vimeo.com/1" << true << AddressCheck::NotALink;
        QTest::newRow("no scheme") << "vimeo.com/1" << false << AddressCheck::NotALink;
        QTest::newRow("empty") << "" << true << AddressCheck::NotALink;
    }
    void checkAddress()
    {
        QFETCH(QString, link);
        QFETCH(bool, anySite);
        QFETCH(AddressCheck, result);
        QCOMPARE(LinkRules::checkAddress(link, anySite), result);
    }

    void isMultiPartLink_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("multiPart");
        QTest::newRow("parts") << "https://www.bilibili.com/video/av170001?p=2" << true;
        QTest::newRow("episode") << "https://www.bilibili.com/bangumi/play/ep1234" << true;
        QTest::newRow("season") << "https://www.bilibili.com/bangumi/play/ss99" << true;
        QTest::newRow("single video") << "https://www.bilibili.com/video/av170001" << false;
        QTest::newRow("marker at the start") << "bilibili.com/video/av1?p=2" << false;
        QTest::newRow("other site") << "https://vimeo.com/av1?p=2" << false;
    }
    void isMultiPartLink()
    {
        QFETCH(QString, link);
        QFETCH(bool, multiPart);
        QCOMPARE(LinkRules::isMultiPartLink(link), multiPart);
    }

    void linksOfPaste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        QTest::newRow("crlf, repeats once") << "http://a/1\r\n http://a/2 \r\nhttp://a/1" << QStringList{"http://a/1", "http://a/2"};
        QTest::newRow("lf, blank lines") << "www.a/1\n\n\nhttps://a/2\n" << QStringList{"www.a/1", "https://a/2"};
        QTest::newRow("other schemes dropped") << "ftp://a/1\nmagnet:x\nhttp://a/3" << QStringList{"http://a/3"};
        // Text made only of line breaks and spaces yields an empty list.
        QTest::newRow("nothing") << "\n \n" << QStringList();
    }
    void linksOfPaste()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        QCOMPARE(LinkRules::linksOfPaste(text), links);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestLinkRules)
#include "test_linkrules.moc"
