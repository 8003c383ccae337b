/*
 * Checks how WallpaperSettings turns stored texts into numbers and how
 * WallpaperPlayer::playerArguments builds a player's command line from those settings. The read
 * tests write into the QSettings store of organisation "Tovanix" and application "Pomarel" and
 * then read it back through a separate WallpaperSettings object. Because every test uses that one
 * store, the removal of its file in missingStoreReadsNothing also affects any later read. The
 * argument tests need no store: they fill the fields directly and compare the whole list.
 */
#include "launcher/wallpaperplayer.h"
#include "launcher/wallpapersettings.h"
#include "tests/support/testmain.h"

#include <QSettings>

#include <limits>

class TestWallpaperSettings : public QObject
{
    Q_OBJECT

private slots:
    void leadingNumber_data();
    void leadingNumber();
    void readsStoredTexts();
    void missingStoreReadsNothing();
    void playerArguments_data();
    void playerArguments();
    void pathStaysOneArgumentAfterTheEndOfOptions();
};

// Leading blanks and one sign are accepted, reading stops at the first non-digit, text without
// digits gives 0, and values beyond int are clamped. For example "  -12x" gives -12 and "1 2"
// gives 1.
void TestWallpaperSettings::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::newRow("plain") << "1" << 1;
    QTest::newRow("digits then letters") << "1abc" << 1;
    QTest::newRow("letters") << "abc" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("blanks and sign") << "  -12x" << -12;
    QTest::newRow("plus sign") << "+7" << 7;
    QTest::newRow("sign alone") << "-" << 0;
    QTest::newRow("blank inside") << "1 2" << 1;
    // 99999999999 is above 2147483647, so the expected result is int's maximum rather than a
    // wrapped value.
    QTest::newRow("too large") << "99999999999" << std::numeric_limits<int>::max();
    QTest::newRow("too small") << "-99999999999" << std::numeric_limits<int>::min();
}

void TestWallpaperSettings::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(WallpaperSettings::leadingNumber(text), expected);
}

// Every value is stored as a string, so the reader has to make the numbers itself; "1abc" for
// keep-audio must come back as 1. The key "WallpaperCurrentTpye" is the one that feeds showStyle.
void TestWallpaperSettings::readsStoredTexts()
{
    {
        // The store lives only in this inner block, so its destructor writes the values out before
        // WallpaperSettings reads them.
        QSettings store(QStringLiteral("Tovanix"), QStringLiteral("Pomarel"));
        // The comma and blank in the path check that it comes back as the whole text.
        store.setValue(QStringLiteral("WallpaperCurrentVideo"), QStringLiteral("/videos/a, b.mp4"));
        store.setValue(QStringLiteral("WallpaperKeepAudio"), QStringLiteral("1abc"));
        store.setValue(QStringLiteral("WallpaperCurrentTpye"), QStringLiteral("1"));
        store.setValue(QStringLiteral("WallpaperEnable"), QStringLiteral("2"));
    }
    WallpaperSettings settings;
    QVERIFY(settings.readWallpaperSettings());
    QCOMPARE(settings.videoPath, QStringLiteral("/videos/a, b.mp4"));
    QCOMPARE(settings.keepAudio, 1);
    QCOMPARE(settings.showStyle, 1);
    QCOMPARE(settings.enabled, 2);

    // With only the keep-audio key gone, the read still succeeds and the missing value reads as 0.
    QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).remove(QStringLiteral("WallpaperKeepAudio"));
    WallpaperSettings withoutAudioValue;
    QVERIFY(withoutAudioValue.readWallpaperSettings());
    QCOMPARE(withoutAudioValue.keepAudio, 0);
}

// With no store file, the read returns false and leaves videoPath empty. The last check shows that
// reading does not create the file again.
void TestWallpaperSettings::missingStoreReadsNothing()
{
    const QString file = QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel")).fileName();
    QFile::remove(file);
    WallpaperSettings settings;
    QVERIFY(!settings.readWallpaperSettings());
    QVERIFY(settings.videoPath.isEmpty());
    QVERIFY(!QFile::exists(file));
}

// keepAudio 0 adds "--no-audio", while 1 and 2 keep the sound. showStyle 1 adds "--keepaspect=no"
// after it, while 0 and 2 add nothing.
void TestWallpaperSettings::playerArguments_data()
{
    QTest::addColumn<int>("keepAudio");
    QTest::addColumn<int>("showStyle");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("mute, normal") << 0 << 0 << QStringList{"--no-audio"};
    QTest::newRow("sound, normal") << 1 << 0 << QStringList{};
    QTest::newRow("sound 2 keeps the audio") << 2 << 0 << QStringList{};
    QTest::newRow("mute, full") << 0 << 1 << QStringList{"--no-audio", "--keepaspect=no"};
    QTest::newRow("style 2 is normal") << 1 << 2 << QStringList{};
}

void TestWallpaperSettings::playerArguments()
{
    QFETCH(int, keepAudio);
    QFETCH(int, showStyle);
    QFETCH(QStringList, extra);
    WallpaperSettings settings;
    settings.videoPath = QStringLiteral("/v/clip.mp4");
    settings.keepAudio = keepAudio;
    settings.showStyle = showStyle;
    settings.enabled = 1;
    // Fixed options come first, then the extra ones, then "--" and the path last. 0x400001 is
    // 4194305 in decimal, which gives "--wid=4194305".
    const QStringList expected = QStringList{"--wid=4194305", "--vo=gpu,x11", "--loop-file=inf", "--no-config",
                                             "--no-osc", "--no-input-default-bindings", "--x11-name=halvery-player"}
                                 + extra + QStringList{"--", "/v/clip.mp4"};
    QCOMPARE(WallpaperPlayer::playerArguments(0x400001, settings), expected);
}

void TestWallpaperSettings::pathStaysOneArgumentAfterTheEndOfOptions()
{
    WallpaperSettings settings;
    // The path looks like an option and holds quotes and blanks. It must still arrive as one
    // argument after exactly one "--", so the player cannot take any part of it as an option.
    settings.videoPath = QStringLiteral("--vo=null \"x\" y.mp4");
    const QStringList arguments = WallpaperPlayer::playerArguments(1, settings);
    QCOMPARE(arguments.last(), settings.videoPath);
    QCOMPARE(arguments.at(arguments.size() - 2), QStringLiteral("--"));
    QCOMPARE(arguments.count(QStringLiteral("--")), 1);
}

POMAREL_TEST_GUILESS_MAIN(TestWallpaperSettings)
#include "test_wallpapersettings.moc"
