#include "tests/support/testmain.h"
#include "tests/support/testsandbox.h"

#include <QSettings>

namespace {
// Read before anything of the harness is called on purpose.
const QByteArray homeAtStart = qgetenv("HOME");
}

// What a test program reads before main, where its sandboxed main has not run
// yet, is sandboxed all the same: the guard runs before the test's own statics.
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

POMAREL_TEST_GUILESS_MAIN(TestSandboxGuard)
#include "test_sandboxguard.moc"
