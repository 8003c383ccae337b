#include "fuzz/parserinput.h"
#include "tests/support/testmain.h"

#include <QDirIterator>
#include <QFile>

// Replays the saved fuzz inputs through the parsers in the ordinary build, so
// they are checked without clang too (the sanitizers then live in the fuzz
// build only; here a replay must end without a crash or a hang).
class TestFuzzReplay : public QObject
{
    Q_OBJECT
private slots:
    void replaysSavedInputs_data();
    void replaysSavedInputs();
};

void TestFuzzReplay::replaysSavedInputs_data()
{
    QTest::addColumn<QString>("path");
    QDirIterator inputs(FUZZ_DATA_DIR, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (inputs.hasNext()) {
        const QString path = inputs.next();
        QTest::newRow(qPrintable(inputs.fileName())) << path;
    }
}

void TestFuzzReplay::replaysSavedInputs()
{
    QFETCH(QString, path);
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray input = file.readAll();
    ParserInput::feed(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
}

POMAREL_TEST_GUILESS_MAIN(TestFuzzReplay)
#include "test_fuzzreplay.moc"
