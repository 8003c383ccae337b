/*
 * Builds one temporary folder per test program and points HOME and the XDG variables at subfolders
 * of it. The root comes from the first setUp(); later calls return at once. The path getters call
 * setUp() through root(), so they are valid even before main. The folder lives in a function-local
 * static and goes away at program exit. Failures stop the program with exit code 2.
 */
#include "tests/support/testsandbox.h"

#include "tests/support/testfiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

std::unique_ptr<QTemporaryDir> &sandboxDir()
{
    // Empty until the first setUp(), which is why the pointer itself serves as the "already set
    // up" flag.
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}

[[noreturn]] void fail(const QString &what)
{
    std::fprintf(stderr, "test sandbox: %s\n", qPrintable(what));
    // Exit code 2 lets a runner tell a sandbox failure apart from an ordinary test failure.
    std::exit(2);
}

QString makeSubfolder(const QString &name, QFile::Permissions permissions)
{
    const QString path = sandboxDir()->path() + QLatin1Char('/') + name;
    // Permissions are set explicitly after mkpath, so the umask does not decide the modes.
    if (!QDir().mkpath(path) || !QFile::setPermissions(path, permissions))
        fail(QStringLiteral("cannot make %1").arg(path));
    return path;
}

void exportPath(const char *variable, const QString &path)
{
    // encodeName gives the local 8-bit file-name bytes that other processes expect in the
    // environment.
    qputenv(variable, QFile::encodeName(path));
}

} // namespace

void TestSandbox::setUp()
{
    // A second call keeps the first folder, so paths already exported stay valid.
    if (sandboxDir())
        return;
    // QTemporaryDir replaces the XXXXXX with random characters, so parallel test programs get
    // separate folders.
    sandboxDir() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pomarel-test-XXXXXX"));
    if (!sandboxDir()->isValid())
        fail(sandboxDir()->errorString());
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Mode 0755 for the ordinary folders; the runtime folder gets 0700 (ownerOnly), as XDG
    // requires of XDG_RUNTIME_DIR.
    const auto usual = ownerOnly | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    exportPath("HOME", makeSubfolder(QStringLiteral("home"), usual));
    exportPath("XDG_CONFIG_HOME", makeSubfolder(QStringLiteral("config"), usual));
    exportPath("XDG_CACHE_HOME", makeSubfolder(QStringLiteral("cache"), usual));
    exportPath("XDG_DATA_HOME", makeSubfolder(QStringLiteral("data"), usual));
    exportPath("XDG_RUNTIME_DIR", makeSubfolder(QStringLiteral("runtime"), ownerOnly));
    // Only 127.0.0.1 exists for tests; a proxy from the caller's shell would
    // bend every request of the tools under test.
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "auto_proxy", "no_proxy",
                             "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "NO_PROXY"})
        qunsetenv(name);
    // A test started by hand outside ctest still gets a platform it can use.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString TestSandbox::root()
{
    setUp();
    return sandboxDir()->path();
}

QString TestSandbox::home()
{
    return root() + QStringLiteral("/home");
}

QString TestSandbox::configHome()
{
    return root() + QStringLiteral("/config");
}

QString TestSandbox::cacheHome()
{
    return root() + QStringLiteral("/cache");
}

QString TestSandbox::dataHome()
{
    return root() + QStringLiteral("/data");
}

QString TestSandbox::runtimeDir()
{
    return root() + QStringLiteral("/runtime");
}

QString TestSandbox::createDocuments()
{
    const QString path = home() + QStringLiteral("/Documents");
    QDir().mkpath(path);
    return path;
}

QString TestSandbox::makeFolder(const QString &name)
{
    const QString path = root() + QStringLiteral("/work/") + name;
    // Clears anything left by an earlier run with the same name; mkpath also creates the work
    // folder on first use.
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

bool TestSandbox::giveDownloaderRoom()
{
    const QString folder = configHome() + QStringLiteral("/yt-dlp");
    // False when either the folder or the config file cannot be made.
    return QDir().mkpath(folder) && TestFiles::write(folder + QStringLiteral("/config"), "--socket-timeout 120\n");
}
