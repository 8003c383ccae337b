/*
 * Table-driven checks of the text helpers: durations and sizes as text, cleaning and bounding
 * titles, clock parsing, cutting bytes at a zero, and the MD5 hex digest of a string. Each _data
 * function lists inputs with the exact expected text. The matching test function compares one
 * helper call against every row.
 */
#include "services/formatting.h"
#include "tests/support/testmain.h"

class TestFormatting : public QObject
{
    Q_OBJECT

private slots:
    void formatDurationMs_data()
    {
        // The input is in microseconds: 754000000 is 754 s, or 12 min 34 s, shown as 12:34.
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        // Seconds are truncated: 59999999 µs is 59.999999 s, shown as 00:59. An hour field appears
        // only from one hour on.
        QTest::newRow("just under a minute") << qint64(59999999) << "00:59";
        QTest::newRow("minutes and seconds") << qint64(754000000) << "12:34";
        QTest::newRow("one hour") << qint64(3600000000LL) << "01:00:00";
        QTest::newRow("mixed") << qint64(3723000000LL) << "01:02:03";
        // Hours are never wrapped, whatever their number.
        QTest::newRow("61 hours") << qint64(61) * 3600000000LL << "61:00:00";
        QTest::newRow("100 hours") << qint64(100) * 3600000000LL + 59000000 << "100:00:59";
    }

    void formatDurationMs()
    {
        QFETCH(qint64, microseconds);
        QFETCH(QString, text);
        QCOMPARE(::formatDurationMs(microseconds), text);
    }

    void formatSize_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero and negative sizes give a placeholder. Below 1024 the count is shown in bytes, then
        // in KB, M and G with two decimals, each unit 1024 times the last.
        QTest::newRow("zero") << qint64(0) << " -- ";
        QTest::newRow("negative") << qint64(-5) << " -- ";
        QTest::newRow("one byte") << qint64(1) << "1 bytes";
        QTest::newRow("1023") << qint64(1023) << "1023 bytes";
        QTest::newRow("1024") << qint64(1024) << "1.00 KB";
        QTest::newRow("3 KiB") << qint64(3072) << "3.00 KB";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.00 M";
        // 12845056 is 12 × 1048576 + 262144, or 12.25 MiB.
        QTest::newRow("12.25 MiB") << qint64(12845056) << "12.25 M";
        // One byte under 1 GiB stays in M: 1073741823 / 1048576 is 1023.999…, which is rounded for
        // display to 1024.00.
        QTest::newRow("just under 1 GiB") << qint64(1073741823) << "1024.00 M";
        QTest::newRow("1 GiB") << qint64(1073741824) << "1.00 G";
        QTest::newRow("1.5 GiB") << qint64(1610612736) << "1.50 G";
        // Only whole mebibytes count: one byte short of 1.5 GiB is still 1.50.
        QTest::newRow("truncated to MiB") << qint64(1610612735) << "1.50 G";
        // No unit lies above G, so 5 TiB is shown as 5120 GiB.
        QTest::newRow("large") << qint64(5) * (qint64(1) << 40) << "5120.00 G";
    }

    void formatSize()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(::formatSize(bytes), text);
    }

    void removeSpecialChars_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("cleaned");
        // Path separators and punctuation are removed, but blanks stay and the result is not
        // trimmed.
        QTest::newRow("path and colon") << "a/b\\c: d?" << "abc d";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("full stop") << "Part 1. Intro" << "Part 1 Intro";
        QTest::newRow("all of them") << ".,'/\\\":;|*<>?@$%^~!#&=\n" << "";
        QTest::newRow("blanks and others stay") << "  a-b_(c)[d]{e}+  " << "  a-b_(c)[d]{e}+  ";
        QTest::newRow("unicode stays") << QString::fromUtf8("Ünïcödé 日本語!") << QString::fromUtf8("Ünïcödé 日本語");
        // Tab, CR and LF are removed like the other C0 controls.
        QTest::newRow("tab and line ends") << "a\tb\r\nc" << "abc";
        QTest::newRow("every C0 control and DEL")
            << QString::fromLatin1("x\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12\x13\x14"
                                   "\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1fy\x7f")
            << "xy";
        QTest::newRow("NUL inside") << QString::fromUtf8("a\0b", 3) << "ab";
        // Among controls, only C0 and DEL are removed. The C1 character U+0085 and the no-break
        // space stay.
        QTest::newRow("C1 and no-break space stay") << QString::fromUtf8("a\u0085b\u00a0c") << QString::fromUtf8("a\u0085b\u00a0c");
        // U+202E reverses the display order of the text after it, so it is removed.
        QTest::newRow("right-to-left override") << QString::fromUtf8("evil\u202Egpjexe") << "evilgpjexe";
        QTest::newRow("zero-width and marks U+200B..U+200F")
            << QString::fromUtf8("a\u200Bb\u200Cc\u200Dd\u200Ee\u200Ff") << "abcdef";
        QTest::newRow("embeddings and overrides U+202A..U+202E")
            << QString::fromUtf8("a\u202Ab\u202Bc\u202Cd\u202De\u202Ef") << "abcdef";
        QTest::newRow("isolates U+2066..U+2069") << QString::fromUtf8("a\u2066b\u2067c\u2068d\u2069e") << "abcde";
        // Code points just outside the removed ranges stay: U+200A, U+2010, U+202F and U+2065.
        QTest::newRow("neighbours stay") << QString::fromUtf8("a\u200Ab\u2010c\u202Fe\u2065fg")
                                         << QString::fromUtf8("a\u200Ab\u2010c\u202Fe\u2065fg");
        // Every format character goes, not only the ones listed above.
        // QStringLiteral, as fromUtf8 would drop the leading U+FEFF as a byte order mark.
        QTest::newRow("byte order mark, word joiner, Arabic letter mark, soft hyphen, U+206A")
            << QStringLiteral("\uFEFF\u2060\u061C\u00AD\u206A") << "";
        QTest::newRow("format characters inside a word")
            << QString::fromUtf8("Cl\u2060ip\uFEFFna\u00ADme") << "Clipname";
        // Tag characters lie beyond the first plane as surrogate pairs. Both halves of each are
        // removed, while the emoji before them stays whole.
        QTest::newRow("tag characters beyond the first plane")
            << QString::fromUtf8("flag \U0001F3F4\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F")
            << QString::fromUtf8("flag \U0001F3F4");
        // What shows nothing by itself but is not a format character is for
        // titleAsName to judge.
        QTest::newRow("fillers, marks and variation selectors stay")
            << QString::fromUtf8("\u3164\u2800e\u0301\u2764\uFE0F\U0001D167")
            << QString::fromUtf8("\u3164\u2800e\u0301\u2764\uFE0F\U0001D167");
        // Characters beyond the first plane are kept as whole pairs and never split.
        QTest::newRow("surrogate pairs stay whole") << QString::fromUtf8("\U0001F600x\U00020000")
                                                    << QString::fromUtf8("\U0001F600x\U00020000");
    }

    void removeSpecialChars()
    {
        QFETCH(QString, title);
        QFETCH(QString, cleaned);
        QCOMPARE(::removeSpecialChars(title), cleaned);
    }

    void boundedTitle_data()
    {
        // pair is one character beyond the first plane. It takes two UTF-16 units, so it counts
        // twice toward maxTitleLength.
        const QString pair = QString::fromUtf8("\U0001F600");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("bounded");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("short") << "Harbour" << "Harbour";
        QTest::newRow("at the bound") << QString(maxTitleLength, 'a') << QString(maxTitleLength, 'a');
        // The bound is counted in UTF-16 units, and everything past it is dropped.
        QTest::newRow("one past the bound") << QString(maxTitleLength + 1, 'a') << QString(maxTitleLength, 'a');
        QTest::newRow("a megabyte") << QString(1 << 20, QChar(0x65e5)) << QString(maxTitleLength, QChar(0x65e5));
        // The pair that the bound would split goes whole.
        QTest::newRow("pair across the bound") << QString(maxTitleLength - 1, 'a') + pair + "b"
                                               << QString(maxTitleLength - 1, 'a');
        // Here the pair ends exactly at the bound, (maxTitleLength - 2) + 2, so it stays and only
        // the b goes. In the row before, it would end at bound + 1, so it is dropped whole.
        QTest::newRow("pair before the bound") << QString(maxTitleLength - 2, 'a') + pair + "b"
                                               << QString(maxTitleLength - 2, 'a') + pair;
    }

    void boundedTitle()
    {
        QFETCH(QString, title);
        QFETCH(QString, bounded);
        QCOMPARE(::boundedTitle(title), bounded);
    }

    void titleAsName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "" << "";
        // The title is cleaned as by removeSpecialChars, then trimmed: the colon and full stop go,
        // then the outer blanks.
        QTest::newRow("cleaned and trimmed") << " Intro: part 1. " << "Intro part 1";
        // Nothing visible is left: the name an empty title gets.
        QTest::newRow("format characters only") << QStringLiteral("\uFEFF\u2060\u061C\u00AD\u206A") << "";
        // Characters that show nothing alone, such as fillers, the Braille blank, tags, variation
        // selectors, marks without a base and blanks of any width, give an empty name when nothing
        // else is present.
        QTest::newRow("Hangul fillers") << QString::fromUtf8("\u3164\u3164") << "";
        QTest::newRow("Hangul choseong and jungseong fillers, halfwidth filler")
            << QString::fromUtf8("\u115F\u1160\uFFA0") << "";
        QTest::newRow("Braille blank") << QString::fromUtf8("\u2800") << "";
        QTest::newRow("tag characters and a variation selector")
            << QString::fromUtf8("\U000E0067\U000E0062\uFE0F\U000E007F") << "";
        QTest::newRow("marks without a base") << QString::fromUtf8("\u0301\u0903\u20DD\U0001D167") << "";
        QTest::newRow("blanks of every width") << QString::fromUtf8("\u00A0\u2003\u3000 ") << "";
        // Every visible character stays, with the marks on it.
        QTest::newRow("hidden characters inside a word") << QString::fromUtf8("Cl\u2060ip\uFEFFna\u00ADme")
                                                         << "Clipname";
        QTest::newRow("mark on a letter") << QString::fromUtf8("Cafe\u0301") << QString::fromUtf8("Cafe\u0301");
        QTest::newRow("emoji with its variation selector") << QString::fromUtf8("\u2764\uFE0F")
                                                           << QString::fromUtf8("\u2764\uFE0F");
        QTest::newRow("emoji beyond the first plane") << QString::fromUtf8("\U0001F600") << QString::fromUtf8("\U0001F600");
        // The same filler is kept once a visible character stands beside it. Only a title made
        // wholly of invisible characters is emptied.
        QTest::newRow("filler beside a letter") << QString::fromUtf8("\u3164A") << QString::fromUtf8("\u3164A");
        QTest::newRow("Braille letter") << QString::fromUtf8("\u2801") << QString::fromUtf8("\u2801");
        // The result is also bounded: 100 units past the bound are cut back to maxTitleLength.
        QTest::newRow("past the bound") << QString(maxTitleLength + 100, 'a') << QString(maxTitleLength, 'a');
    }

    void titleAsName()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(::titleAsName(title), name);
    }

    void formatSeconds_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        // The output always has three fields with at least two digits each. The hours field grows
        // as needed: 360000 s is 100 hours.
        QTest::newRow("zero") << qint64(0) << "00:00:00";
        // 125 s is 2 min 5 s, shown as 00:02:05.
        QTest::newRow("125") << qint64(125) << "00:02:05";
        QTest::newRow("3725") << qint64(3725) << "01:02:05";
        QTest::newRow("100 hours") << qint64(360000) << "100:00:00";
    }

    void formatSeconds()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(::formatSeconds(seconds), text);
    }

    void parseClockToSeconds_data()
    {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<qint64>("seconds");
        // Three parts are read as h:m:s and two as m:s. Any other count, a non-number or an empty
        // part gives 0.
        QTest::newRow("h:m:s") << "01:02:03" << qint64(3723);
        QTest::newRow("m:s") << "02:03" << qint64(123);
        QTest::newRow("no colon") << "5" << qint64(0);
        // The fractional seconds part fails as a number and counts as zero, while the minutes
        // still count: 1 min + 0 gives 60.
        QTest::newRow("fraction counts zero") << "00:01:05.23" << qint64(60);
        QTest::newRow("letters") << "a:b" << qint64(0);
        QTest::newRow("four parts") << "1:2:3:4" << qint64(0);
        QTest::newRow("empty parts") << "::" << qint64(0);
        // Blanks around the numbers are allowed: 1 min 2 s gives 62.
        QTest::newRow("blanks allowed") << " 1 : 2 " << qint64(62);
        QTest::newRow("empty") << "" << qint64(0);
        // formatSeconds(360000) gives 100:00:00, which parses back to 360000.
        QTest::newRow("round trip") << ::formatSeconds(360000) << qint64(360000);
    }

    void parseClockToSeconds()
    {
        QFETCH(QString, clock);
        QFETCH(qint64, seconds);
        QCOMPARE(::parseClockToSeconds(clock), seconds);
    }

    void cutAtNul_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("kept");
        // Keeps the bytes before the first zero byte, or all of them when there is none. A zero in
        // first place gives an empty result.
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("no zero") << QByteArray("4.2.7\n") << QByteArray("4.2.7\n");
        QTest::newRow("zero in the middle") << QByteArray("4.2.7\0 9.9.9", 12) << QByteArray("4.2.7");
        QTest::newRow("zero first") << QByteArray("\0abc", 4) << QByteArray();
        QTest::newRow("zero last") << QByteArray("abc\0", 4) << QByteArray("abc");
        QTest::newRow("only the first zero counts") << QByteArray("a\0b\0c", 5) << QByteArray("a");
        // The cut is made by byte, so multi-byte UTF-8 before the zero stays as it was.
        QTest::newRow("multi-byte text kept whole") << QByteArray("\xc3\xa9t\xc3\xa9\0x", 7)
                                                   << QByteArray("\xc3\xa9t\xc3\xa9");
    }

    void cutAtNul()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, kept);
        QCOMPARE(::cutAtNul(bytes), kept);
    }

    void getStringMd5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("digest");
        // The digest is compared as 32 lower-case hex digits.
        QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("link") << "https://www.youtube.com/watch?v=abc" << "df306b26c16bf91b190193d89a078af9";
        QTest::newRow("utf-8") << QString::fromUtf8("é") << "66ddcd97cfdeabb2f6fb8a999b4bc76f";
        // The text holds a zero after abc. As the row name says, only the part before the zero is
        // hashed.
        QTest::newRow("stops at a zero") << QString::fromUtf8("abc\0def", 7) << "900150983cd24fb0d6963f7d28e17f72";
    }

    void getStringMd5()
    {
        QFETCH(QString, text);
        QFETCH(QString, digest);
        QCOMPARE(::getStringMd5(text), digest);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestFormatting)
#include "test_formatting.moc"
