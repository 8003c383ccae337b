#include "download/dlitemdata.h"
#include "pages/dlmanagerwidget.h"
#include "resources/pomarelresources.h"
#include "tests/pages/boundedsite.h"
#include "tests/support/testclock.h"
#include "tests/support/widgettestmain.h"

// A poster or a subtitle that never ends, or never finishes, is cut short at
// its bound and removed, while the video is saved and its Downloaded row
// names the subtitles not saved. Real yt-dlp against the local server,
// through the download page.
class TestInputBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initPomarelResources();
        QString error;
        QVERIFY2(m_site.start(&error), qPrintable(error));
    }
    void init() { QVERIFY(m_site.beginRound()); }
    void cleanup() { m_site.endRound(); }

    void inputPastItsBoundIsDroppedAndTheVideoSaved_data();
    void inputPastItsBoundIsDroppedAndTheVideoSaved();

private:
    BoundedSite m_site;
};

void TestInputBounds::inputPastItsBoundIsDroppedAndTheVideoSaved_data()
{
    QTest::addColumn<QString>("image");
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<QString>("subtitleLang");
    // Timers shrink by scale from the first run of the state on, so that a
    // time bound is reached in seconds.
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("scaledFrom");
    QTest::addColumn<QStringList>("unsaved");
    QTest::addColumn<QStringList>("saved");
    QTest::newRow("poster past its size")
        << "/endless.jpg" << QStringList() << QString() << 1.0 << int(DL_Parsing) << QStringList() << QStringList();
    QTest::newRow("poster past its time")
        << "/slow.jpg" << QStringList() << QString() << 0.05 << int(DL_Parsing) << QStringList() << QStringList();
    QTest::newRow("subtitle past its size") << QString() << QStringList{"en=/endless.vtt"} << "en" << 1.0
                                            << int(DL_Downloading) << QStringList{"en"} << QStringList();
    QTest::newRow("subtitle past its time") << QString() << QStringList{"en=/slow.vtt"} << "en" << 0.02
                                            << int(DL_Downloading) << QStringList{"en"} << QStringList();
    QTest::newRow("one of all subtitles past its size")
        << QString() << QStringList{"en=/endless.vtt", "fr=/subs.en.vtt"} << "All" << 1.0 << int(DL_Downloading)
        << QStringList{"en"} << QStringList{"fr.srt", "fr.vtt"};
}

void TestInputBounds::inputPastItsBoundIsDroppedAndTheVideoSaved()
{
    QFETCH(QString, image);
    QFETCH(QStringList, tracks);
    QFETCH(QString, subtitleLang);
    QFETCH(double, scale);
    QFETCH(int, scaledFrom);
    QFETCH(QStringList, unsaved);
    QFETCH(QStringList, saved);
    m_site.askSubtitles(subtitleLang);
    QVERIFY(m_site.addPage(QStringLiteral("/page%1.html").arg(QTest::currentDataTag()).remove(' '), image, tracks));
    QVERIFY(m_site.waitForState(scaledFrom));
    QVERIFY(m_site.waitForRun());
    TestClock clock;
    clock.setIntervalScale(scale);

    QVERIFY2(m_site.waitForFinish(), qPrintable(m_site.cacheSize()));
    m_site.verifySaved(unsaved, saved);
}

POMAREL_TEST_MAIN(TestInputBounds)
#include "test_inputbounds.moc"
