/*
 * Tests defaultPowerCommand and startPowerCommand. A recorder script writes each argument it
 * receives to a record file. By starting it through startPowerCommand and reading the record, the
 * test shows how the command line was split and that no shell interpreted it. init deletes the
 * record before each test so that only the current command's output is seen.
 */
#include "platform/poweraction.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

class TestPowerAction : public QObject
{
    Q_OBJECT

private:
    QString m_folder;
    QString m_recorder;
    QString m_record;

private slots:
    void initTestCase()
    {
        m_folder = TestSandbox::makeFolder(QStringLiteral("power"));
        // The space in the script's name means the command must quote the program path for it to
        // be found.
        m_recorder = m_folder + QStringLiteral("/record power.sh");
        m_record = m_folder + QStringLiteral("/record.txt");
        // Writes each argument on a line of its own, then renames into place
        // so that the test never reads a half-written record.
        QVERIFY(TestFiles::writeScript(m_recorder, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.tmp\"\n"
                                                   "mv \"$0.tmp\" \"" + m_record.toUtf8() + "\"\n"));
    }

    void init()
    {
        QFile::remove(m_record);
    }

    void defaultsAskTheSystemWithoutForcing()
    {
        QCOMPARE(defaultPowerCommand(PowerAction::PowerOff), QStringLiteral("systemctl poweroff"));
        QCOMPARE(defaultPowerCommand(PowerAction::Reboot), QStringLiteral("systemctl reboot"));
    }

    void commandRunsWithItsArgumentsAndNoShell()
    {
        // If a shell ran the command, "$(touch x); y" would be executed and split at the
        // semicolon. The recorder must instead receive it as one literal argument.
        const QString command = QStringLiteral("\"%1\" reboot \"$(touch x); y\"").arg(m_recorder);
        QVERIFY(startPowerCommand(command));
        QVERIFY(TestFiles::waitForFile(m_record, 10000, 1));
        QCOMPARE(TestFiles::read(m_record), QByteArray("reboot\n$(touch x); y\n"));
    }

    void unusableCommandsReportFailure_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        // A program that does not exist must make startPowerCommand return false rather than fail
        // later.
        QTest::newRow("missing program") << QStringLiteral("/nonexistent/systemctl poweroff");
    }

    void unusableCommandsReportFailure()
    {
        QFETCH(QString, command);
        QVERIFY(!startPowerCommand(command));
    }
};

POMAREL_TEST_GUILESS_MAIN(TestPowerAction)
#include "test_poweraction.moc"
