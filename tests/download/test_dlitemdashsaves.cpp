#include "download/dlformatitem.h"
#include "tests/download/itemsaves.h"
#include "tests/support/testmain.h"

// What a download item saves from DASH manifests with the settings a person
// chose: separate picture and sound merged, converted, and a missing
// fragment fetched again on the next attempt.
class TestDLItemDashSaves : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedFilesHoldWhatWasChosen_data();
    void savedFilesHoldWhatWasChosen();

private:
    ItemSaves m_saves;
};

void TestDLItemDashSaves::initTestCase()
{
    QString error;
    QVERIFY2(m_saves.start(&error), qPrintable(error));
}

void TestDLItemDashSaves::cleanup()
{
    m_saves.endRound();
}

void TestDLItemDashSaves::init()
{
    m_saves.beginRound();
}

void TestDLItemDashSaves::savedFilesHoldWhatWasChosen_data()
{
    ItemSaves::addColumns();

    const int videoOnly = DL_FormatVideoOnly;
    // The sound of a video comes separately as opus in webm.
    QTest::newRow("vp9 + opus DASH") << "/vp9opus/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.webm" << 1 << 1 << QStringList() << "";
    QTest::newRow("vp9 + opus DASH, mp4 setting") << "/vp9opus/manifest.mpd" << videoOnly << "" << "mp4" << ""
                                                  << false << "manifest.mp4" << 1 << 1 << QStringList() << "";
    QTest::newRow("DASH with a missing audio fragment") << "/gap/manifest.mpd" << videoOnly << "" << "" << ""
                                                        << true << "manifest.mp4" << 1 << 1 << QStringList() << "";
    // Merges and conversions that worked before.
    QTest::newRow("DASH h264 + aac") << "/dash/manifest.mpd" << videoOnly << "" << "" << "" << false
                                     << "manifest.mp4" << 1 << 1 << QStringList() << "";
    QTest::newRow("DASH vp9 + m4a") << "/vp9m4a/manifest.mpd" << videoOnly << "" << "" << "" << false
                                    << "manifest.webm" << 1 << 1 << QStringList() << "";
}

void TestDLItemDashSaves::savedFilesHoldWhatWasChosen()
{
    m_saves.saveRow();
}

POMAREL_TEST_GUILESS_MAIN(TestDLItemDashSaves)
#include "test_dlitemdashsaves.moc"
