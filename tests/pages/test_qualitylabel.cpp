/*
 * Checks qualityLabel, which names the quality tag for a resolution string, and qualityTagColor,
 * which gives the tag's colour for a position. The label cases are table-driven, and the colour
 * cases walk the positions in order.
 */
#include "pages/qualitylabel.h"
#include "tests/support/testmain.h"

#include <QtTest>

// The tag both quality dialogs put on a resolution, and its colour.
class TestQualityLabel : public QObject
{
    Q_OBJECT

private slots:
    void labelFollowsTheResolution_data()
    {
        QTest::addColumn<QString>("resolution");
        QTest::addColumn<QString>("label");
        // Besides the exact sizes, the table pins edge cases: "0x0", an empty string and "abc" all
        // fall to 144P; an upper-case X and blanks around the numbers still parse; "x2160" with no
        // width still gives 4K; "4096x3112" is Full 4K while one pixel less high, or one more
        // wide, is not.
        const QList<QPair<const char *, const char *>> cases = {
            {"1920x1080", "1080P"}, {"1280x720", "720P"},  {"854x480", "480P"},    {"640x360", "360P"},
            {"426x240", "240P"},    {"256x144", "144P"},   {"0x0", "144P"},        {"1080x721", "1080P"},
            {"2560x1440", "2K"},    {"1080x1920", "2K"},   {"1921x1080", "2K"},    {"3840x2160", "4K"},
            {"4096x2160", "4K"},    {"3840x1600", "4K"},   {"4096x3112", "Full 4K"}, {"4096x3111", "4K"},
            {"7680x4320", "HD 8K"}, {"4097x3113", "HD 8K"}, {"4097x3112", "4K"},   {"1920X1080", "1080P"},
            {" 1920 x 1080 ", "1080P"}, {"", "144P"},       {"abc", "144P"},       {"x2160", "4K"},
        };
        for (const auto &c : cases)
            QTest::newRow(c.first) << QString(c.first) << QString(c.second);
    }
    void labelFollowsTheResolution()
    {
        QFETCH(QString, resolution);
        QFETCH(QString, label);
        QCOMPARE(qualityLabel(resolution), label);
    }

    void colourFollowsThePosition()
    {
        // Positions 5 and 6 repeat positions 0 and 1, so the colours cycle every five entries.
        const QStringList expected{"#be7620", "#47d906", "#5d69c7", "#ad5dc7", "#c1a227", "#be7620", "#47d906"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(qualityTagColor(i), expected.at(i));
        // A negative position does not wrap into the cycle; it gets a colour of its own.
        QCOMPARE(qualityTagColor(-1), QString("#c75d91"));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestQualityLabel)
#include "test_qualitylabel.moc"
