#include "tests/support/testsandbox.h"

#include <QSettings>
#include <QtTest>

namespace {
// Read before anything of the harness is called on purpose.
const QByteArray homeAtStart = qgetenv("HOME");
}

// A test program with Qt's own main macro is sandboxed all the same.
class TestSandboxGuard : public QObject
{
    Q_OBJECT

private slots:
    void homeAndSettingsAreSandboxedBeforeMain()
    {
        QCOMPARE(QFile::decodeName(homeAtStart), TestSandbox::home());
        QVERIFY(QSettings(QStringLiteral("Tovanix"), QStringLiteral("Pomarel"))
                    .fileName()
                    .startsWith(TestSandbox::configHome() + QLatin1Char('/')));
    }
};

QTEST_GUILESS_MAIN(TestSandboxGuard)
#include "test_sandboxguard.moc"
