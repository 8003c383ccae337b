#include "pages/dlmanagerwidget.h"
#include "tests/pages/boundedsite.h"
#include "tests/support/widgettestmain.h"

// A subtitle that never ends, or never finishes, is cut short at its bound
// and removed; the download runs again without it, saves the video and the
// other subtitles, and its Downloaded row names the subtitle not saved. Real
// yt-dlp against the local server, through the download page.
class TestSubtitleBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_site.start(&error), qPrintable(error));
    }
    void init() { QVERIFY(m_site.beginRound()); }
    void cleanup() { m_site.endRound(); }

    void subtitlePastItsBoundIsDroppedAndTheVideoSaved_data();
    void subtitlePastItsBoundIsDroppedAndTheVideoSaved();

private:
    BoundedSite m_site;
};

void TestSubtitleBounds::subtitlePastItsBoundIsDroppedAndTheVideoSaved_data()
{
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QString>("subtitleLang");
    // A subtitle's time is scaled from its first request on.
    QTest::addColumn<double>("scale");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("past its size") << QStringList{"en=/endless.vtt"} << "en" << 1.0 << QStringList();
    QTest::newRow("past its time") << QStringList{"en=/slow.vtt"} << "en" << 0.02 << QStringList();
    QTest::newRow("one of all past its size")
        << QStringList{"en=/endless.vtt", "fr=/subs.en.vtt"} << "All" << 1.0 << QStringList{"fr.srt", "fr.vtt"};
}

void TestSubtitleBounds::subtitlePastItsBoundIsDroppedAndTheVideoSaved()
{
    QFETCH(QStringList, tracks);
    QFETCH(QString, subtitleLang);
    QFETCH(double, scale);
    QFETCH(QStringList, saved);
    m_site.askSubtitles(subtitleLang);
    const QString page = QStringLiteral("/subtitle%1.html").arg(QTest::currentDataTag()).remove(' ');
    const QString boundedTrack = tracks.first().section('=', 1);
    QVERIFY2(m_site.downloadPage(page, QString(), tracks, scale, boundedTrack), qPrintable(m_site.cacheSize()));
    m_site.verifySaved(QStringList{"en"}, saved);
}

POMAREL_TEST_MAIN(TestSubtitleBounds)
#include "test_subtitlebounds.moc"
