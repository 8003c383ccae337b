/*
 * Checks that the harness has moved every per-user location into its sandbox. That covers HOME and
 * the XDG variables, the paths QStandardPaths and QSettings derive from them, the runtime folder's
 * permissions, the Documents folder made on request and the cleared proxy variables. Each check
 * reads the environment as the harness left it and writes only inside the sandbox.
 */
#include "tests/support/testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

class TestTestSandbox : public QObject
{
    Q_OBJECT
private slots:
    void foldersAreUnderTheSandbox_data();
    void foldersAreUnderTheSandbox();
    void runtimeFolderIsPrivate();
    void standardPathsAndSettingsStayInside();
    void documentsFolderOnRequest();
    void proxyVariablesAreCleared();
};

// One row per variable, each paired with the sandbox folder it must equal; the test function then
// checks each row on its own.
void TestTestSandbox::foldersAreUnderTheSandbox_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("expected");
    QTest::newRow("HOME") << QByteArray("HOME") << TestSandbox::home();
    QTest::newRow("config") << QByteArray("XDG_CONFIG_HOME") << TestSandbox::configHome();
    QTest::newRow("cache") << QByteArray("XDG_CACHE_HOME") << TestSandbox::cacheHome();
    QTest::newRow("data") << QByteArray("XDG_DATA_HOME") << TestSandbox::dataHome();
    QTest::newRow("runtime") << QByteArray("XDG_RUNTIME_DIR") << TestSandbox::runtimeDir();
}

void TestTestSandbox::foldersAreUnderTheSandbox()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, expected);
    const QString value = qEnvironmentVariable(variable.constData());
    QCOMPARE(value, expected);
    // The trailing slash keeps a sibling folder that merely starts with the root's name from
    // passing.
    QVERIFY(value.startsWith(TestSandbox::root() + "/"));
    QVERIFY(QFileInfo(value).isDir());
    QVERIFY(QFileInfo(value).isWritable());
}

void TestTestSandbox::runtimeFolderIsPrivate()
{
    // XDG_RUNTIME_DIR must be private to its user, so only owner bits may be set; execute for the
    // owner is what lets the folder be entered.
    const QFile::Permissions permissions = QFileInfo(TestSandbox::runtimeDir()).permissions();
    QVERIFY(permissions & QFile::ExeOwner);
    QVERIFY(!(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup)));
    QVERIFY(!(permissions & (QFile::ReadOther | QFile::WriteOther | QFile::ExeOther)));
}

void TestTestSandbox::standardPathsAndSettingsStayInside()
{
    QCOMPARE(QDir::homePath(), TestSandbox::home());
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::CacheLocation).startsWith(TestSandbox::cacheHome()));
    QVERIFY(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).startsWith(TestSandbox::dataHome()));
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), TestSandbox::runtimeDir());

    QSettings settings("Tovanix", "Pomarel");
    settings.setValue("Probe", 1);
    settings.sync();
    // On Unix, QSettings with an organization and application name writes to
    // $XDG_CONFIG_HOME/organization/application.conf; the sync() above puts the file on disk so
    // the existence check holds.
    QCOMPARE(settings.fileName(), TestSandbox::configHome() + "/Tovanix/Pomarel.conf");
    QVERIFY(QFileInfo::exists(settings.fileName()));
}

void TestTestSandbox::documentsFolderOnRequest()
{
    const QString documents = TestSandbox::createDocuments();
    QCOMPARE(documents, TestSandbox::home() + "/Documents");
    QVERIFY(QFileInfo(documents).isDir());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation), documents);
}

void TestTestSandbox::proxyVariablesAreCleared()
{
    // QVERIFY2 puts the name of a variable that is still set into the failure message.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "auto_proxy", "HTTP_PROXY"})
        QVERIFY2(!qEnvironmentVariableIsSet(name), name);
}

POMAREL_TEST_GUILESS_MAIN(TestTestSandbox)
#include "test_sandbox.moc"
