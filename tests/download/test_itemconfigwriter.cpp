#include "download/itemconfigwriter.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QSettings>

// Item folders' config.ini written away from the GUI thread: the writes of
// one file land in their order, and waitFor() returns only once the file
// holds them.
class TestItemConfigWriter : public QObject
{
    Q_OBJECT

private slots:
    void everyFileGetsItsValuesInOrder()
    {
        const QString folder = TestSandbox::makeFolder("order");
        QStringList paths;
        for (int i = 0; i < 20; ++i) {
            QVERIFY(QDir(folder).mkdir(QString::number(i)));
            paths << QStringLiteral("%1/%2/config.ini").arg(folder).arg(i);
            ItemConfigWriter::write(paths.last(), {{"ChannelIndex", QString::number(i + 1)},
                                                   {"ChannelTitle", QStringLiteral("Café ☕ %1").arg(i)}});
        }
        ItemConfigWriter::write(paths.first(), {{"ChannelIndex", "99"}});

        for (int i = 0; i < paths.size(); ++i) {
            ItemConfigWriter::waitFor(paths.at(i));
            QSettings config(paths.at(i), QSettings::IniFormat);
            QCOMPARE(config.value("ChannelIndex").toString(), i == 0 ? QStringLiteral("99") : QString::number(i + 1));
            QCOMPARE(config.value("ChannelTitle").toString(), QStringLiteral("Café ☕ %1").arg(i));
        }
    }

    // A write that cannot take the file yet (another writer holds its lock)
    // keeps waitFor() waiting until it is in the file.
    void waitForWaitsForAHeldBackWrite()
    {
        const QString path = TestSandbox::makeFolder("held") + "/config.ini";
        QLockFile otherWriter(path + ".lock");
        QVERIFY(otherWriter.tryLock(0));
        ItemConfigWriter::write(path, {{"ChannelIndex", "7"}});
        QVERIFY(!QFile::exists(path));

        otherWriter.unlock();
        ItemConfigWriter::waitFor(path);
        // The file itself, not QSettings, which would wait for the writer on its own.
        QVERIFY(TestFiles::read(path).contains("ChannelIndex=7"));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestItemConfigWriter)
#include "test_itemconfigwriter.moc"
