#include "services/powercommand.h"
#include "services/settingsstore.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QFile>

class TestPowerCommand : public QObject
{
    Q_OBJECT

private:
    QString m_recorder;
    QString m_record;

private slots:
    void initTestCase()
    {
        const QString folder = TestSandbox::makeFolder(QStringLiteral("power"));
        m_recorder = folder + QStringLiteral("/recorder.sh");
        m_record = folder + QStringLiteral("/record.txt");
        QVERIFY(TestFiles::writeScript(m_recorder, "#!/bin/sh\necho \"$@\" > \"$0.tmp\"\nmv \"$0.tmp\" \""
                                                       + m_record.toUtf8() + "\"\n"));
    }

    void init()
    {
        QFile::remove(m_record);
    }

    void eachActionRunsItsSettingCommand_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("key");
        QTest::newRow("power off") << int(PowerAction::PowerOff) << "PowerOffCommand";
        QTest::newRow("reboot") << int(PowerAction::Reboot) << "RebootCommand";
    }

    void eachActionRunsItsSettingCommand()
    {
        QFETCH(int, action);
        QFETCH(QString, key);
        setSettingValue(QStringLiteral("PowerOffCommand"), m_recorder + QStringLiteral(" poweroff"));
        setSettingValue(QStringLiteral("RebootCommand"), m_recorder + QStringLiteral(" reboot"));

        QVERIFY(runPowerAction(PowerAction(action)));

        QVERIFY(TestFiles::waitForFile(m_record, 10000, 1));
        const QByteArray expected = key == QLatin1String("RebootCommand") ? "reboot\n" : "poweroff\n";
        QCOMPARE(TestFiles::read(m_record), expected);
    }

    void emptySettingIsAFailureNotAShutdown()
    {
        setSettingValue(QStringLiteral("RebootCommand"), QString());
        QVERIFY(!runPowerAction(PowerAction::Reboot));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestPowerCommand)
#include "test_powercommand.moc"
