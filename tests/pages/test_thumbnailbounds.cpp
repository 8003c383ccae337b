#include "pages/dlmanagerwidget.h"
#include "tests/pages/boundedsite.h"
#include "tests/support/widgettestmain.h"

// A poster that never ends, or never finishes, is cut short at its bound and
// removed, while the analysis goes on and the video is saved. Real yt-dlp
// against the local server, through the download page.
class TestThumbnailBounds : public QObject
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

    void posterPastItsBoundIsDroppedAndTheVideoSaved_data();
    void posterPastItsBoundIsDroppedAndTheVideoSaved();

private:
    BoundedSite m_site;
};

void TestThumbnailBounds::posterPastItsBoundIsDroppedAndTheVideoSaved_data()
{
    QTest::addColumn<QString>("image");
    // The thumbnail's time is bounded by its run's watchdog, scaled from the
    // analysis's first run on.
    QTest::addColumn<double>("scale");
    QTest::newRow("past its size") << "/endless.jpg" << 1.0;
    QTest::newRow("past its time") << "/slow.jpg" << 0.05;
}

void TestThumbnailBounds::posterPastItsBoundIsDroppedAndTheVideoSaved()
{
    QFETCH(QString, image);
    QFETCH(double, scale);
    const QString page = QStringLiteral("/poster%1.html").arg(QTest::currentDataTag()).remove(' ');
    QVERIFY2(m_site.downloadPage(page, image, QStringList(), scale, QString()), qPrintable(m_site.cacheSize()));
    m_site.verifySaved(QStringList(), QStringList());
}

POMAREL_TEST_MAIN(TestThumbnailBounds)
#include "test_thumbnailbounds.moc"
