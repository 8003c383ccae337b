#include "services/languagenames.h"
#include "tests/support/testmain.h"

#include <QTranslator>

// Marks every text of the main window's context, as a loaded language would.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (QByteArray(context) != "TuBeMainWidget")
            return QString();
        return QStringLiteral("<%1>").arg(QString::fromUtf8(sourceText));
    }
    bool isEmpty() const override { return false; }
};

class TestLanguageNames : public QObject
{
    Q_OBJECT

private slots:
    void englishNames_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en" << "English ";
        QTest::newRow("EN") << "EN" << "English ";
        QTest::newRow("en-US") << "en-US" << "English-USA";
        QTest::newRow("en_us") << "en_us" << "English-USA";
        QTest::newRow("en-GB") << "en-GB" << "English-Britain";
        QTest::newRow("zh-Hans") << "zh-Hans" << "Chinese-Simplified";
        QTest::newRow("zh-CN") << "zh-CN" << "Chinese-Simplified";
        QTest::newRow("zh-TW") << "zh-TW" << "Chinese-Traditional";
        QTest::newRow("zh-Hant") << "zh-Hant" << "Chinese-Traditional";
        QTest::newRow("sr-Cyrl") << "sr-Cyrl" << "Serbian-Cyril";
        QTest::newRow("ar-JO") << "ar-JO" << "Arabic-JORDAN";
        QTest::newRow("pt-BR region unknown") << "pt-BR" << "Portuguese ";
        QTest::newRow("de") << "de" << "German";
        QTest::newRow("de-CH") << "de-CH" << "German-Switzerland";
        QTest::newRow("x too short") << "x" << QString();
        QTest::newRow("empty") << "" << QString();
        QTest::newRow("xx unknown") << "xx" << QString();
        QTest::newRow("iw unknown") << "iw" << QString();
        QTest::newRow("unknown with region") << "xx-US" << QString();
        QTest::newRow("third part ignored") << "en-US-x" << "English-USA";
        QTest::newRow("empty region") << "en-" << "English ";
        QTest::newRow("empty language") << "-US" << QString();
        QTest::newRow("last language") << "ar" << "Arabic ";
        QTest::newRow("code shared with a region") << "in-IN" << "Indonesia-India";
        QTest::newRow("last region") << "ar-KW" << "Arabic-Kuwait";
        QTest::newRow("odd source text kept") << "ur" << "Uhl Du ";
        QTest::newRow("lower-case source kept") << "rm" << "romansh ";
    }

    void englishNames()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(getLanguageName(code), name);
    }

    void translatedInterfaceTranslatesBothPartsButCn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("language only") << "fr" << "<French >";
        QTest::newRow("with region") << "en-US" << "<English >-<USA>";
        QTest::newRow("hans translated") << "zh-Hans" << "<Chinese >-<Simplified>";
        QTest::newRow("cn stays English") << "zh-CN" << "<Chinese >-Simplified";
    }

    void translatedInterfaceTranslatesBothPartsButCn()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        MarkingTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        const QString result = getLanguageName(code);
        QCoreApplication::removeTranslator(&translator);
        QCOMPARE(result, name);
    }
};

POMAREL_TEST_GUILESS_MAIN(TestLanguageNames)
#include "test_languagenames.moc"
