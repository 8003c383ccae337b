/*
 * Checks the shared SkinColorManager instance: how it shifts the hue of hex colours, how it looks
 * up colours by key in any case, the style sheets it builds for labels and bordered labels, and
 * how setDefaultColors, applyHue and loadSettings change the scheme. initTestCase points
 * XDG_CONFIG_HOME at a temporary folder before the instance is first fetched. init resets the
 * scheme with a zero shift before each test, so one test's shift does not carry into the next.
 * Expected sheets are compared as whole strings, so any change in property order or letter case
 * fails them.
 */
#include "services/settingsstore.h"
#include "tests/support/testmain.h"
#include "widgets/skincolormanager.h"

#include <QRegularExpression>
#include <QTemporaryDir>

class TestSkinColorManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void shiftHue_data();
    void shiftHue();
    void getColorMatchesKeysCaseInsensitively();
    void namedColoursAreUpperCaseExceptCompanyColour();
    void labelStyleSheets_data();
    void labelStyleSheets();
    void borderStyleSheets_data();
    void borderStyleSheets();
    void thirdLabelBackgroundSurvivesHueShift();
    void repeatedDefaultsDoNotAccumulate();
    void loadSettingsReadsStoredKeys_data();
    void loadSettingsReadsStoredKeys();

private:
    // Exists for the whole run and holds every settings file the tests write; QTemporaryDir
    // removes it when the test object is destroyed.
    QTemporaryDir configHome;
    // Set once in initTestCase from getInstance and never deleted here.
    SkinColorManager *skin = nullptr;
};

void TestSkinColorManager::initTestCase()
{
    QVERIFY(configHome.isValid());
    // Set before the instance is first fetched, so the QSettings files opened later resolve under
    // configHome; the last check of loadSettingsReadsStoredKeys relies on this.
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    skin = SkinColorManager::getInstance();
    // Every test shares one object, so getInstance must return the same pointer on each call.
    QCOMPARE(SkinColorManager::getInstance(), skin);
}

void TestSkinColorManager::init()
{
    // A zero shift restores the base scheme. Base colours then only change case: linecolor's base
    // #4c4a51 reads back as #4C4A51.
    skin->setDefaultColors(0);
}

void TestSkinColorManager::shiftHue_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("expected");
    // The expected rows show results below hue 0 staying at 0 rather than wrapping round. Green at
    // 120 with -120 reaches exactly 0, red; red with -6 stays red; blue at 240 with -400 gives
    // -160, which also lands on red; blue with +60 reaches 300, #FF00FF.
    QTest::newRow("green to red") << "#00ff00" << -120 << "#FF0000";
    QTest::newRow("red stays at hue 0") << "#ff0000" << -6 << "#FF0000";
    // Grey has no saturation, so a hue change cannot alter it; only the letter case of its digits
    // could change.
    QTest::newRow("grey keeps its look") << "#808080" << -6 << "#808080";
    QTest::newRow("delta 0 only upper-cases") << "#6e43a5" << 0 << "#6E43A5";
    QTest::newRow("blue towards violet") << "#0000ff" << 60 << "#FF00FF";
    QTest::newRow("large negative delta lands on red") << "#0000ff" << -400 << "#FF0000";
    // Text that is not a colour comes back as it was, trailing blanks included. labelBgColors
    // depends on this for its none entry.
    QTest::newRow("none is kept untrimmed") << "none   " << -50 << "none   ";
}

void TestSkinColorManager::shiftHue()
{
    QFETCH(QString, colour);
    QFETCH(int, delta);
    QFETCH(QString, expected);
    // shiftHue is static and needs no instance.
    QCOMPARE(SkinColorManager::shiftHue(colour, delta), expected);
}

void TestSkinColorManager::getColorMatchesKeysCaseInsensitively()
{
    QCOMPARE(skin->getColor("LineColor"), QString("#4C4A51"));
    QCOMPARE(skin->getColor("linecolor_SELECT"), QString("#5B5960"));
    QCOMPARE(skin->getColor("txtcolor_main3"), QString("#777777"));
    // An unknown key gives the same colour as leftbgcolor, so lookups never return an empty
    // string.
    QCOMPARE(skin->getColor("no such key"), skin->getColor("leftbgcolor"));
    QCOMPARE(skin->getColor(""), QString("#363538"));
}

void TestSkinColorManager::namedColoursAreUpperCaseExceptCompanyColour()
{
    // Anchored at both ends: exactly # and six upper-case hex digits, so lower-case digits or a
    // none marker fail.
    const QRegularExpression upperHex(QStringLiteral("^#[0-9A-F]{6}$"));
    // Each shift is checked because shiftHue is what upper-cases the digits, and delta 0 shows
    // this happens even without a hue change.
    for (int delta : {0, -6, -50}) {
        skin->setDefaultColors(delta);
        for (const char *key : {"leftbgcolor", "rightbgcolor", "txtcolor_main", "txtcolor_main2", "txtcolor_main3",
                                "linecolor", "linecolor_select", "dlprogress_color", "dlprogress_bgcolor",
                                "tookit_movecolor"})
            QVERIFY2(upperHex.match(skin->getColor(key)).hasMatch(), key);
        // Read as a field rather than through getColor. It has the same value for all three
        // shifts, so setDefaultColors leaves it out of the hue shift.
        QCOMPARE(skin->company_color, QString("#170834"));
    }
}

void TestSkinColorManager::labelStyleSheets_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("weight");
    QTest::addColumn<int>("radius");
    QTest::addColumn<QString>("expected");
    // Properties keep a fixed order: font-size, font-weight, border-radius, colour, then
    // background. A zero size, weight or radius drops that property, as the later rows show.
    QTest::newRow("filled entry") << 0 << 14 << 600 << 3
                                  << "QLabel{font-size:14px;font-weight:600;border-radius:3px;color:#F7EEFF;"
                                     "background-color:#6B4F85;}";
    // Entry 2's background is the none marker, so no background-color is written at all.
    QTest::newRow("none background is left out") << 2 << 14 << 0 << 0 << "QLabel{font-size:14px;color:#8A8A8A;}";
    // Index 3 is past the three label entries and falls back to entry 0's colours.
    QTest::newRow("index past the end uses entry 0")
        << 3 << 0 << 0 << 0 << "QLabel{color:#F7EEFF;background-color:#6B4F85;}";
}

void TestSkinColorManager::labelStyleSheets()
{
    QFETCH(int, index);
    QFETCH(int, size);
    QFETCH(int, weight);
    QFETCH(int, radius);
    QFETCH(QString, expected);
    QCOMPARE(skin->getLabelStyleSheet(index, size, weight, radius), expected);
    // getStyleSheet with type 0 builds the same sheet under a QWidget selector. With type 7 it
    // writes no selector and keeps the closing brace.
    QCOMPARE(skin->getStyleSheet(0, index, size, weight, radius),
             QString(expected).replace("QLabel{", "QWidget{"));
    QCOMPARE(skin->getStyleSheet(7, index, size, weight, radius), QString(expected).remove("QLabel{"));
}

void TestSkinColorManager::borderStyleSheets_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("variant");
    QTest::addColumn<bool>("sides");
    QTest::addColumn<QString>("expected");
    // state and variant together choose the text, background and border colours. Each enabled side
    // adds a 1px solid line, and each disabled side adds the literal " none" with its blank,
    // always in left, top, right, bottom order.
    QTest::newRow("outlined normal, all sides")
        << 0 << 1 << true
        << "QLabel{font-size:13px;font-weight:700;border-radius:3px;color:#6E43A5;background-color:#302E34;"
           "border-left:1px solid #6E43A5;border-top:1px solid #6E43A5;border-right:1px solid #6E43A5;"
           "border-bottom:1px solid #6E43A5;}";
    QTest::newRow("no sides")
        << 1 << 0 << false
        << "QLabel{font-size:13px;font-weight:700;border-radius:3px;color:#FFFFFF;background-color:#8348BB;"
           "border-left: none;border-top: none;border-right: none;border-bottom: none;}";
    // An out-of-range state and variant both fall back to 0, giving the colours of state 0 with
    // variant 0.
    QTest::newRow("state 5 uses state 0, variant 9 uses entry 0")
        << 5 << 9 << false
        << "QLabel{font-size:13px;font-weight:700;border-radius:3px;color:#FFFFFF;background-color:#6E43A5;"
           "border-left: none;border-top: none;border-right: none;border-bottom: none;}";
    QTest::newRow("disabled grey")
        << 2 << 3 << true
        << "QLabel{font-size:13px;font-weight:700;border-radius:3px;color:#FFFFFF;background-color:#302E34;"
           "border-left:1px solid #5B5960;border-top:1px solid #5B5960;border-right:1px solid #5B5960;"
           "border-bottom:1px solid #5B5960;}";
}

void TestSkinColorManager::borderStyleSheets()
{
    QFETCH(int, state);
    QFETCH(int, variant);
    QFETCH(bool, sides);
    QFETCH(QString, expected);
    // The same flag goes to all four sides, so each row has either every border on or every border
    // off.
    QCOMPARE(skin->getLabelBorderStyleSheet(state, variant, 13, 700, 3, sides, sides, sides, sides), expected);
}

void TestSkinColorManager::thirdLabelBackgroundSurvivesHueShift()
{
    // A shift of -80 changes every real colour; the third label background survives only because
    // shiftHue passes text that is not a colour through.
    skin->setDefaultColors(-80);
    QCOMPARE(skin->labelBgColors.at(2), QString("none   "));
    // The sizes stay at three and four after the many setDefaultColors calls made by init, so the
    // lists are rebuilt rather than appended to.
    QCOMPARE(skin->labelBgColors.size(), 3);
    QCOMPARE(skin->bgColors2.size(), 4);
    QVERIFY(!skin->getLabelStyleSheet(2, 14, 0, 0).contains("background"));
}

void TestSkinColorManager::repeatedDefaultsDoNotAccumulate()
{
    skin->setDefaultColors(-50);
    // Samples three routes through the scheme: a bordered sheet, a plain label sheet and a named
    // colour.
    const QString once = skin->getLabelBorderStyleSheet(0, 0, 13, 700, 3, true, true, true, true)
                         + skin->getLabelStyleSheet(1, 0, 0, 0) + skin->getColor("dlprogress_color");
    skin->setDefaultColors(-50);
    const QString twice = skin->getLabelBorderStyleSheet(0, 0, 13, 700, 3, true, true, true, true)
                          + skin->getLabelStyleSheet(1, 0, 0, 0) + skin->getColor("dlprogress_color");
    // setDefaultColors shifts from the stored base each time, so two calls with -50 give what one
    // call gives.
    QCOMPARE(twice, once);
    QCOMPARE(skin->getColor("dlprogress_color"), SkinColorManager::shiftHue("#45295f", -50));

    // applyHue shifts the current scheme further, so it does accumulate.
    skin->applyHue(-50);
    // The expected value chains two shifts of -50 because applyHue starts from the current,
    // already shifted scheme.
    QCOMPARE(skin->getColor("dlprogress_color"),
             SkinColorManager::shiftHue(SkinColorManager::shiftHue("#45295f", -50), -50));
}

void TestSkinColorManager::loadSettingsReadsStoredKeys_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<int>("expectedIndex");
    QTest::addColumn<int>("expectedDelta");
    // A null QString marks a key left unset. Missing keys give index 0 and delta -6, and text that
    // cannot be read as a number gives 0 for both.
    QTest::newRow("missing keys") << QString() << QString() << 0 << -6;
    QTest::newRow("stored values") << "4" << "-40" << 4 << -40;
    QTest::newRow("garbage reads as 0") << "x" << "abc" << 0 << 0;
}

void TestSkinColorManager::loadSettingsReadsStoredKeys()
{
    QFETCH(QString, index);
    QFETCH(QString, delta);
    QFETCH(int, expectedIndex);
    QFETCH(int, expectedDelta);
    // Clears both keys so that every row starts from the missing case. sync writes the removal out
    // before setSettingValue and loadSettings read the file.
    QSettings settings("Tovanix", "Pomarel");
    settings.remove("SkincolorIndex");
    settings.remove("SkincolorDxy");
    settings.sync();
    if (!index.isNull())
        setSettingValue("SkincolorIndex", index);
    if (!delta.isNull())
        setSettingValue("SkincolorDxy", delta);

    skin->loadSettings();
    QCOMPARE(skin->skincolorIndex, expectedIndex);
    QCOMPARE(skin->skincolorDxy, expectedDelta);
    // loadSettings also applies the loaded delta to the scheme, so linecolor is its base shifted
    // by that delta.
    QCOMPARE(skin->getColor("linecolor"), SkinColorManager::shiftHue("#4c4a51", expectedDelta));
    // Confirms the XDG_CONFIG_HOME redirect took effect, so the run never wrote the user's own
    // settings.
    QVERIFY(settings.fileName().startsWith(configHome.path()));
}

POMAREL_TEST_GUILESS_MAIN(TestSkinColorManager)
#include "test_skincolormanager.moc"
