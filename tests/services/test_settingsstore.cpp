#include "services/settingsstore.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QProcess>

class TestSettingsStore : public QObject
{
    Q_OBJECT

private slots:
    void valuesLandInTheNativeStoreOfTheMaker()
    {
        setSettingValue(QStringLiteral("AutoDL_Enabled"), QStringLiteral("TRUE"));
        const QString file = TestSandbox::configHome() + QStringLiteral("/Tovanix/Pomarel.conf");
        QVERIFY(TestFiles::read(file).contains("AutoDL_Enabled=TRUE"));
    }

    void writtenValueIsSeenByTheNextReader()
    {
        setSettingValue(QStringLiteral("CountAtSameTime"), QStringLiteral("3"));
        QCOMPARE(getSettingValue(QStringLiteral("CountAtSameTime"), QStringLiteral("1")), QStringLiteral("3"));
        setSettingValue(QStringLiteral("CountAtSameTime"), QStringLiteral("5"));
        QCOMPARE(getSettingValue(QStringLiteral("CountAtSameTime"), QStringLiteral("1")), QStringLiteral("5"));
    }

    void missingKeyGivesTheDefault()
    {
        QCOMPARE(getSettingValue(QStringLiteral("NeverWritten"), QStringLiteral("FALSE")), QStringLiteral("FALSE"));
        QCOMPARE(getSettingValue(QStringLiteral("NeverWritten")), QString());
    }

    void changeMadeOutsideTheProcessIsSeenAtOnce()
    {
        // halvery and pomarel share the store; neither may read a stale copy.
        setSettingValue(QStringLiteral("WallpaperPath"), QStringLiteral("/srv/old.mp4"));
        QCOMPARE(getSettingValue(QStringLiteral("WallpaperPath")), QStringLiteral("/srv/old.mp4"));
        const QString file = TestSandbox::configHome() + QStringLiteral("/Tovanix/Pomarel.conf");
        QProcess writer;
        writer.start(QStringLiteral("sh"), {QStringLiteral("-c"),
                                            QStringLiteral("printf '[General]\\nWallpaperPath=/srv/new-wallpaper.mp4\\n' > \"$1\""),
                                            QStringLiteral("sh"), file});
        QVERIFY(writer.waitForFinished(10000));
        QCOMPARE(writer.exitCode(), 0);
        QCOMPARE(getSettingValue(QStringLiteral("WallpaperPath")), QStringLiteral("/srv/new-wallpaper.mp4"));
    }

    void textIsStoredUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("windows path") << "C:\\Videos\\Cache";
        QTest::newRow("unicode") << QString::fromUtf8("/home/ü/视频");
        QTest::newRow("separators") << "a=b;c,d #e";
        QTest::newRow("empty") << "";
    }

    void textIsStoredUnchanged()
    {
        QFETCH(QString, value);
        setSettingValue(QStringLiteral("RoundTrip"), value);
        QCOMPARE(getSettingValue(QStringLiteral("RoundTrip"), QStringLiteral("default")), value);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestSettingsStore)
#include "test_settingsstore.moc"
