/*
 * Drives the download page's link intake, from clipboard paste, YouTube and bilibili link handling
 * and the site test to duplicate refusal, and checks the downloading list, the dldata rows and
 * what dialogs or the status line tell the user. DialogAnswerer plays the user: choose() sets a
 * CheckQURLItem's choice and hides it, other handlers hide a dialog or click Close, and
 * answeredCount and texts report what was shown. paste() sets the system clipboard, calls the
 * paste slot and waits for the paste timer to stop, since a multi-line paste is worked through on
 * that timer. Each test gets a new page in init and ends its fixture round in cleanup.
 */
#include "pages/checkqurlitem.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "download/dlitemdata.h"
#include "resources/pomarelresources.h"
#include "services/settingsstore.h"
#include "tests/download/historyinspector.h"
#include "tests/pages/pagefixture.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mylabel.h"
#include "widgets/mytempbutton2.h"

#include <QClipboard>

// From the clipboard to the downloading list: which links become items, in
// what form, and what the user is told about the others. The history is not
// loaded, so no item starts a tool.
class TestLinkIntake : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initPomarelResources(); }
    void init()
    {
        m_fx.beginRound();
        m_fx.makePage();
    }
    void cleanup() { m_fx.endRound(); }

    void youtubeLinksAreNormalised_data();
    void youtubeLinksAreNormalised();
    void siteTest_data();
    void siteTest();
    void bilibiliPartsAskForTheList_data();
    void bilibiliPartsAskForTheList();
    void statusClicksSwitchTheSiteTest();
    void singleLinkIsTrimmedAndRecorded();
    void crlfPasteTakesEachLinkOnce();
    void pasteOfOtherSchemesAddsNothingSilently();
    void singleLineOfAnotherSchemeIsRefused();
    void emptyClipboardIsRefused();
    void linkOfAnUnfinishedItemIsRefusedInTheStatusLine();

private:
    // Links as each item stores them, with no fragment removed, so trimming and exact form are
    // compared.
    QStringList queuedUrls() const
    {
        QStringList urls;
        for (DLItemData *item : m_fx.page->dlListWidget->items())
            urls << item->m_info->url;
        return urls;
    }
    // Answers the clip-or-playlist question with choice (0 clip, 1 list).
    static DialogAnswerer::Handler choose(int choice)
    {
        return [choice](QWidget *dialog) {
            // If the dialog is not the question, QVERIFY fails the test and returns from the
            // handler before touching it.
            auto *question = qobject_cast<CheckQURLItem *>(dialog);
            QVERIFY(question);
            // The choice is in place before the dialog is hidden.
            question->choice = choice;
            question->hide();
        };
    }
    void paste(const QString &text)
    {
        QGuiApplication::clipboard()->setText(text);
        m_fx.page->pasteURLButton_slots();
        // The multi-line paste runs on its timer until the queue is empty.
        QTRY_VERIFY(!m_fx.page->pasteTimer->isActive());
    }

    PageFixture m_fx;
};

// One link per outcome of the page's question; the forms of every kind of
// link are tabled in test_linkrules.
void TestLinkIntake::youtubeLinksAreNormalised_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("answer");   // -1: no question expected
    QTest::addColumn<QString>("expected");
    // The clip answer keeps only v, giving watch?v=abc123; the list answer builds
    // playlist?list=PL9 from the list parameter.
    const QString watch = "https://www.youtube.com/watch?v=abc123&list=PL9";
    QTest::newRow("watch with list, clip") << watch << 0 << "https://www.youtube.com/watch?v=abc123";
    QTest::newRow("watch with list, list") << watch << 1 << "https://www.youtube.com/playlist?list=PL9";
    QTest::newRow("playlist link") << "https://www.youtube.com/playlist?list=PL9" << -1
                                   << "https://www.youtube.com/playlist?list=PL9";
    // Without a list parameter no question comes, and &t=10 is kept.
    QTest::newRow("no list") << "https://www.youtube.com/watch?v=abc123&t=10" << -1
                             << "https://www.youtube.com/watch?v=abc123&t=10";
}

void TestLinkIntake::youtubeLinksAreNormalised()
{
    QFETCH(QString, link);
    QFETCH(int, answer);
    QFETCH(QString, expected);
    // The answerer exists before the call, so a question raised inside it is caught, and
    // answeredCount shows it came exactly when expected.
    DialogAnswerer answerer;
    if (answer >= 0)
        answerer.answerWith(choose(answer));
    QCOMPARE(m_fx.page->normalizeYoutubeUrl(link), expected);
    QCOMPARE(answerer.answeredCount(), answer >= 0 ? 1 : 0);
}

// One link per answer of the site test and what the user is told; which
// sites pass is tabled in test_linkrules.
void TestLinkIntake::siteTest_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("anySite");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");
    const QString unsupported = "This URL can't be supported.";
    const QString noLink = "No Links in Clipboard.";
    // A known site passes even with the test on, an unknown one only with acceptAnySite, and ftp
    // is refused even then, with the no-links text rather than the unsupported one.
    QTest::newRow("vimeo") << "https://vimeo.com/12345" << false << true << QString();
    QTest::newRow("unknown site, test on") << "https://example.org/v/1" << false << false << unsupported;
    QTest::newRow("unknown site, test off") << "https://example.org/v/1" << true << true << QString();
    QTest::newRow("ftp") << "ftp://vimeo.com/1" << true << false << noLink;
}

void TestLinkIntake::siteTest()
{
    QFETCH(QString, link);
    QFETCH(bool, anySite);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    m_fx.page->acceptAnySite = anySite;
    // Only the unsupported message names this address, checked below.
    setSettingValue("SupportEmail", "help@example.net");
    DialogAnswerer answerer;
    // Hiding every dialog keeps a test from waiting on one.
    answerer.setDefaultAnswer([](QWidget *dialog) { dialog->hide(); });
    QCOMPARE(m_fx.page->isSupportedUrl(link), accepted);
    QCOMPARE(answerer.answeredCount(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) {
        QVERIFY2(answerer.texts().first().contains(message), qPrintable(answerer.texts().first()));
        if (message.startsWith("This URL"))
            QVERIFY(answerer.texts().first().contains("help@example.net,  our developer team"));
    }
}

// One link per answer of the page's question; which links are of several
// parts is tabled in test_linkrules.
void TestLinkIntake::bilibiliPartsAskForTheList_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("isList");
    // A part link: the page asks whether to take the whole list.
    QTest::newRow("parts, whole list") << "https://www.bilibili.com/video/av170001?p=2" << 1 << true;
    QTest::newRow("parts, this part") << "https://www.bilibili.com/video/av170001?p=2" << 0 << false;
    QTest::newRow("single video") << "https://www.bilibili.com/video/av170001" << -1 << false;
}

void TestLinkIntake::bilibiliPartsAskForTheList()
{
    QFETCH(QString, link);
    QFETCH(int, answer);
    QFETCH(bool, isList);
    DialogAnswerer answerer;
    if (answer >= 0)
        answerer.answerWith(choose(answer));
    QCOMPARE(m_fx.page->askBilibiliList(link), isList);
    QCOMPARE(answerer.answeredCount(), answer >= 0 ? 1 : 0);
    // A single video raises no question, so there is no answer to carry into an item.
    if (answer < 0)
        return;
    // The answer reaches the item.
    QVERIFY(m_fx.page->dlListWidget->items().isEmpty());
    // The answer is set again for addURL, which goes through the link anew; m_isList then shows
    // the answer reached the item.
    answerer.answerWith(choose(answer));
    QVERIFY(m_fx.page->addURL(link, true));
    QCOMPARE(m_fx.page->dlListWidget->items().first()->m_isList, isList);
}

void TestLinkIntake::statusClicksSwitchTheSiteTest()
{
    DLManagerWidget *page = m_fx.page.get();
    // The click count is shared with the page and starts from zero here. Traced: the first click
    // turns off both acceptAnySite and useYouget and drops the "> " prefix; clicks two to four
    // change nothing; the fifth turns both back on and resets the count.
    statusClickCount = 0;
    QVERIFY(page->acceptAnySite);
    QVERIFY(page->statusInfoLabel->text().startsWith("> "));
    // The first click goes through the label itself; the others call its slot directly.
    QTest::mouseClick(page->statusInfoLabel, Qt::LeftButton);
    QVERIFY(!page->acceptAnySite);
    QVERIFY(!page->useYouget);
    QVERIFY(!page->statusInfoLabel->text().startsWith("> "));
    for (int click = 2; click <= 4; ++click)
        page->statusInfoLabel_slots();
    QVERIFY(!page->acceptAnySite);
    page->statusInfoLabel_slots();
    QVERIFY(page->acceptAnySite);
    QVERIFY(page->useYouget);
    QCOMPARE(statusClickCount, 0);
    QVERIFY(page->statusInfoLabel->text().startsWith("> "));
}

void TestLinkIntake::singleLinkIsTrimmedAndRecorded()
{
    // Spaces, tab and newline around a single line are trimmed; the link gets a history row with
    // an empty md5, and the button shows the count.
    paste("   https://vimeo.com/76979871 \t\n");
    QCOMPARE(queuedUrls(), QStringList{"https://vimeo.com/76979871"});
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata where url=? and md5=''", {"https://vimeo.com/76979871"})
                 .toInt(),
             1);
    QCOMPARE(m_fx.page->downloadingButton->text(), QStringLiteral("Downloading (1)"));
}

void TestLinkIntake::crlfPasteTakesEachLinkOnce()
{
    // Six lines give three items: the blank line, the second vimeo/1 and "not a link" are dropped,
    // and the www link without a scheme is kept as written.
    paste("https://vimeo.com/1\r\n\r\n  https://vimeo.com/2  \r\nhttps://vimeo.com/1\r\nnot a link\r\n"
          "www.dailymotion.com/video/x7");
    QCOMPARE(queuedUrls(),
             (QStringList{"https://vimeo.com/1", "https://vimeo.com/2", "www.dailymotion.com/video/x7"}));
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 3);
    // After the paste the index is back at zero and the queue is empty.
    QCOMPARE(m_fx.page->pasteIndex, 0);
    QVERIFY(m_fx.page->pasteQueue.isEmpty());
}

void TestLinkIntake::pasteOfOtherSchemesAddsNothingSilently()
{
    DialogAnswerer answerer;
    answerer.setDefaultAnswer([](QWidget *dialog) { dialog->hide(); });
    // Several lines, all of other schemes: nothing queued, no dialog, and the empty view shows.
    paste("ftp://example.org/a\nfile:///home/x.mp4\nmailto:someone@example.org");
    QVERIFY(queuedUrls().isEmpty());
    QCOMPARE(answerer.answeredCount(), 0);
    QVERIFY(m_fx.page->dlListWidget->emptyView->isVisibleTo(m_fx.page->dlListWidget));
}

void TestLinkIntake::singleLineOfAnotherSchemeIsRefused()
{
    DialogAnswerer answerer;
    // A single line of another scheme gets a dialog, closed by its Close button.
    answerer.clickButton("Close");
    paste("ftp://example.org/a");
    QVERIFY(queuedUrls().isEmpty());
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY(answerer.texts().first().contains("No Links in Clipboard. Please copy a link from the browser."));
}

void TestLinkIntake::emptyClipboardIsRefused()
{
    DialogAnswerer answerer;
    answerer.clickButton("Close");
    // A clipboard of whitespace alone is refused by dialog, and the paste timer never starts.
    QGuiApplication::clipboard()->setText(" \r\n\t ");
    m_fx.page->pasteURLButton_slots();
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY(!m_fx.page->pasteTimer->isActive());
    QVERIFY(queuedUrls().isEmpty());
}

void TestLinkIntake::linkOfAnUnfinishedItemIsRefusedInTheStatusLine()
{
    DialogAnswerer answerer;
    answerer.setDefaultAnswer([](QWidget *dialog) { dialog->hide(); });
    paste("https://vimeo.com/5");
    // vimeo/5 is already queued, so the second paste adds only vimeo/6 and tells of vimeo/5 in the
    // status line, not a dialog.
    paste("https://vimeo.com/6\nhttps://vimeo.com/5");
    QCOMPARE(queuedUrls(), (QStringList{"https://vimeo.com/5", "https://vimeo.com/6"}));
    QCOMPARE(answerer.answeredCount(), 0);
    QVERIFY2(m_fx.page->statusInfoLabel->text().contains("The link is analyzing or downloading now"),
             qPrintable(m_fx.page->statusInfoLabel->text()));
    // The spaces are trimmed and the link matches a queued item, so it is refused, and the history
    // keeps two rows.
    QVERIFY(!m_fx.page->addURL(" https://vimeo.com/6 ", true));
    HistoryInspector history;
    QCOMPARE(history.value("select count(*) from dldata").toInt(), 2);
}

POMAREL_TEST_MAIN(TestLinkIntake)
#include "test_linkintake.moc"
