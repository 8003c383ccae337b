#include "download/outputclaim.h"
#include "services/logfile.h"
#include "widgets/skincolormanager.h"
#include "services/settingsstore.h"
#include "platform/singleinstance.h"
#include "shell/startup.h"
#include "tests/support/poll.h"
#include "tests/support/testfiles.h"
#include "tests/support/widgettestmain.h"
#include "tests/support/xscreenshot.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>

#include <sys/stat.h>
#include <unistd.h>

// The real program on the Xvfb display: splash, one instance, its window,
// its navigation and its close.
class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void diagnosticsGoToTheLogOnly();
    void secondStartLeavesTheFirstAlone_data();
    void secondStartLeavesTheFirstAlone();
    void windowIsSkinnedFramelessAndPlaced();
    void navigationButtonShowsItsPageAsSelected();
    void unusableLockIsReported_data();
    void unusableLockIsReported();
    void unfinishedOutputOfAnEarlierRunIsRemoved();
    void closeButtonEndsTheProgram();
    // Needs the user's lock free, so it comes after the first start ended.
    void refusedPrivateFolderIsReported();

private:
    static QString run(const QString &program, const QStringList &arguments);
    // The user's lock is shared by all the user's programs, a pomarel that
    // the developer runs included.
    static bool userLockIsFree();
    static QStringList lines(const QString &text);
    // A settings folder of its own holding a copy of the test's settings,
    // which keep the update checks on this machine.
    static QString ownSettingsFolder(const QString &name);
    // Polls the process's standard error until it holds text.
    static QByteArray waitForError(QProcess &process, const QByteArray &text);
    // Main windows of any pomarel on the display, or of the first one only.
    static QStringList allMainWindowIds();
    QStringList mainWindowIds() const;
    bool splashIsShown() const;
    bool readWindowGeometry();
    QImage grabRaised() const;
    QColor colourAt(const QImage &shot, int x, int y) const;
    void click(int x, int y) const;

    QProcess m_first;
    // The hidden file of a job that an earlier run's end cut short.
    OutputClaim m_cutShort;
    QString m_windowId;
    QRect m_window;
};

QString TestProgram::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool TestProgram::userLockIsFree()
{
    SingleInstance probe(QStringLiteral("Pomarel"));
    return probe.tryLock();
}

QStringList TestProgram::lines(const QString &text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString TestProgram::ownSettingsFolder(const QString &name)
{
    const QString config = TestSandbox::makeFolder(name);
    QDir().mkpath(config + QStringLiteral("/Tovanix"));
    QFile::copy(TestSandbox::configHome() + QStringLiteral("/Tovanix/Pomarel.conf"),
                config + QStringLiteral("/Tovanix/Pomarel.conf"));
    return config;
}

QByteArray TestProgram::waitForError(QProcess &process, const QByteArray &text)
{
    QByteArray errors;
    Poll::until(30000, [&] {
        errors += process.readAllStandardError();
        return errors.contains(text);
    });
    return errors;
}

QStringList TestProgram::allMainWindowIds()
{
    return lines(run(QStringLiteral("xdotool"), {"search", "--name", "^Tovanix Pomarel$"}));
}

QStringList TestProgram::mainWindowIds() const
{
    const QString pid = QString::number(m_first.processId());
    return lines(run(QStringLiteral("xdotool"), {"search", "--all", "--pid", pid, "--name", "^Tovanix Pomarel$"}));
}

bool TestProgram::splashIsShown() const
{
    const QStringList ids = lines(run(QStringLiteral("xdotool"),
                                      {"search", "--onlyvisible", "--pid", QString::number(m_first.processId())}));
    for (const QString &id : ids) {
        // The splash picture is 520 by 320.
        if (run(QStringLiteral("xdotool"), {"getwindowgeometry", id}).contains(QLatin1String("Geometry: 520x320")))
            return true;
    }
    return false;
}

bool TestProgram::readWindowGeometry()
{
    const QString geometry = run(QStringLiteral("xdotool"), {"getwindowgeometry", m_windowId});
    const QRegularExpressionMatch position =
        QRegularExpression(QStringLiteral("Position: (\\d+),(\\d+)")).match(geometry);
    const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(geometry);
    if (!position.hasMatch() || !size.hasMatch())
        return false;
    m_window = QRect(position.captured(1).toInt(), position.captured(2).toInt(), size.captured(1).toInt(),
                     size.captured(2).toInt());
    return true;
}

// Other tests share the display; their windows must not hide ours.
QImage TestProgram::grabRaised() const
{
    run(QStringLiteral("xdotool"), {"windowraise", m_windowId});
    return XScreenshot::grab();
}

QColor TestProgram::colourAt(const QImage &shot, int x, int y) const
{
    return shot.pixelColor(m_window.topLeft() + QPoint(x, y));
}

void TestProgram::click(int x, int y) const
{
    const QPoint at = m_window.topLeft() + QPoint(x, y);
    run(QStringLiteral("xdotool"), {"windowraise", m_windowId});
    run(QStringLiteral("xdotool"), {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"});
}

void TestProgram::initTestCase()
{
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs the Xvfb display");
    if (!Poll::until(60000, userLockIsFree))
        QSKIP("another pomarel of this user is running");
    // The update checks of the first load stay on this machine.
    setSettingValue(QStringLiteral("UpdateHost"), QStringLiteral("http://127.0.0.1:9"));
    setSettingValue(QStringLiteral("ToolHost"), QStringLiteral("http://127.0.0.1:9"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("96"));
    m_first.setProcessEnvironment(environment);
    m_first.setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(m_cutShort.create(TestSandbox::makeFolder(QStringLiteral("film")) + QStringLiteral("/film.mkv")));
    QVERIFY(TestFiles::write(m_cutShort.path(), "half a film"));
    m_first.start(QStringLiteral(POMAREL_BINARY), QStringList());
    QVERIFY(m_first.waitForStarted());
    // The splash keeps the screen for about two seconds before the window.
    QVERIFY2(Poll::until(30000, [this] { return splashIsShown(); }), "no splash appeared");
    QVERIFY2(Poll::until(30000, [this] { return mainWindowIds().size() == 1; }), "no main window appeared");
    QVERIFY(Poll::until(10000, [this] { return !splashIsShown(); }));
    m_windowId = mainWindowIds().first();
    QVERIFY(readWindowGeometry());
    QVERIFY(Poll::until(10000, [] { return TestFiles::read(logFilePath()).contains("OS Info"); }));
}

void TestProgram::cleanupTestCase()
{
    if (m_first.state() != QProcess::NotRunning) {
        m_first.kill();
        m_first.waitForFinished(5000);
    }
}

// The plug-in folders Qt found at start-up are a diagnostic: they belong in
// the log, not on the terminal that started the program.
void TestProgram::diagnosticsGoToTheLogOnly()
{
    const QString pluginFolder = QLibraryInfo::location(QLibraryInfo::PluginsPath);
    const QString programFolder = QFileInfo(QStringLiteral(POMAREL_BINARY)).absolutePath();
    // The run's first line is kept in the first-line copy.
    const QByteArray logged = TestFiles::read(logFirstCopyPath()) + TestFiles::read(logFilePath());
    QVERIFY(logged.contains(pluginFolder.toUtf8()));
    QVERIFY(logged.contains(programFolder.toUtf8()));
    // Start-up is over (the log has its system line); what it printed lies in the pipe.
    while (m_first.waitForReadyRead(0)) {
    }
    const QByteArray printed = m_first.readAll();
    QVERIFY2(!printed.contains(pluginFolder.toUtf8()), printed.constData());
    QVERIFY2(!printed.contains(programFolder.toUtf8()), printed.constData());
}

// The first start had the session's runtime folder and the test's settings;
// su, ssh or a launcher may give the same user's next start another runtime
// folder or none, a second profile or a launcher other settings. It is the
// same user, so it meets the first's lock.
void TestProgram::secondStartLeavesTheFirstAlone_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("value");
    QTest::newRow("same session") << "XDG_RUNTIME_DIR" << TestSandbox::runtimeDir();
    QTest::newRow("no session folder") << "XDG_RUNTIME_DIR" << QString();
    QTest::newRow("another session folder") << "XDG_RUNTIME_DIR" << TestSandbox::makeFolder(QStringLiteral("second-session"));
    QTest::newRow("another settings folder") << "XDG_CONFIG_HOME" << ownSettingsFolder(QStringLiteral("second-profile"));
}

void TestProgram::secondStartLeavesTheFirstAlone()
{
    QFETCH(QString, variable);
    QFETCH(QString, value);
    const QByteArray logBefore = TestFiles::read(logFilePath());
    const QByteArray firstCopyBefore = TestFiles::read(logFirstCopyPath());
    const QStringList windowsBefore = allMainWindowIds();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (value.isEmpty())
        environment.remove(variable);
    else
        environment.insert(variable, value);
    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral(POMAREL_BINARY), QStringList());
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);

    QCOMPARE(allMainWindowIds(), windowsBefore);
    QCOMPARE(m_first.state(), QProcess::Running);
    // The first program may log on meanwhile; the second one neither removes
    // the log nor moves it aside nor writes its start-up lines to it.
    const QByteArray logAfter = TestFiles::read(logFilePath());
    QVERIFY2(logAfter.startsWith(logBefore), logAfter.constData());
    const QByteArray added = logAfter.mid(logBefore.size());
    // A start logs its library folders first, each as a line of its own.
    for (const QString &folder : {QLibraryInfo::location(QLibraryInfo::PluginsPath),
                                  QFileInfo(QStringLiteral(POMAREL_BINARY)).absolutePath()})
        QVERIFY2(!added.contains(" : " + folder.toUtf8() + "\r\n"), added.constData());
    QVERIFY2(!added.contains("OS Info"), added.constData());
    QCOMPARE(TestFiles::read(logFirstCopyPath()), firstCopyBefore);
}

// A private folder that is a link to somewhere else.
void TestProgram::refusedPrivateFolderIsReported()
{
    QVERIFY(Poll::until(20000, userLockIsFree));
    const QString cache = TestSandbox::makeFolder(QStringLiteral("linked-cache"));
    QVERIFY(QFile::link(TestSandbox::makeFolder(QStringLiteral("elsewhere")), cache + QStringLiteral("/Tovanix")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), ownSettingsFolder(QStringLiteral("linked-cache-config")));
    QProcess other;
    other.setProcessEnvironment(environment);
    other.start(QStringLiteral(POMAREL_BINARY), QStringList());
    QVERIFY(other.waitForStarted());
    const QByteArray errors = waitForError(other, "cannot be used");
    QVERIFY2(errors.contains(QFile::encodeName(cache + QStringLiteral("/Tovanix cannot be used: it is a symbolic link"))),
             errors.constData());
    other.terminate();
    QVERIFY(other.waitForFinished(20000));
}

void TestProgram::unusableLockIsReported_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    QTest::newRow("folder") << "folder" << "its lock file %1/Pomarel.lock cannot be used: it is a folder";
    QTest::newRow("dangling link") << "dangling" << "its lock file %1/Pomarel.lock cannot be used: it is a symbolic link";
    // Anyone may take the name in /tmp first.
    QTest::newRow("folder of another user") << "taken" << "the private folder %1 cannot be used: it belongs to another user";
}

// Said on the terminal and in a message, never a silent end with nothing
// running. The user's lock folder is shared by all the user's programs, so
// the program runs as a user of its own whose folder the test prepares.
void TestProgram::unusableLockIsReported()
{
    if (::geteuid() != 0)
        QSKIP("starting the program as another user needs root");
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString user = QString::number(200000 + ::getpid() % 100000);
    const QString folder = QStringLiteral("/tmp/Tovanix-") + user;
    const QByteArray nativeFolder = QFile::encodeName(folder);
    QVERIFY2(::mkdir(nativeFolder.constData(), 0700) == 0, qPrintable(folder + QStringLiteral(" exists already")));
    const auto removeFolder = qScopeGuard([&folder] { QDir(folder).removeRecursively(); });
    if (kind != QLatin1String("taken"))
        QCOMPARE(::chown(nativeFolder.constData(), user.toUInt(), user.toUInt()), 0);
    const QString lock = folder + QStringLiteral("/Pomarel.lock");
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(lock));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(folder + QStringLiteral("/no-such-file"), lock));

    QProcess other;
    other.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + user, QStringLiteral("--regid=") + user,
                                            QStringLiteral("--clear-groups"), QStringLiteral(POMAREL_BINARY)});
    QVERIFY(other.waitForStarted());
    const QByteArray expected = (QStringLiteral("Pomarel cannot start: ") + message.arg(folder) + ".\n").toLocal8Bit();
    const QByteArray errors = waitForError(other, expected);
    QVERIFY2(errors.contains(expected), errors.constData());
    const QString pid = QString::number(other.processId());
    QVERIFY(Poll::until(30000, [&] {
        return !lines(run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--pid", pid})).isEmpty();
    }));
    QCOMPARE(other.state(), QProcess::Running);
    other.terminate();
    QVERIFY(other.waitForFinished(20000));
}

void TestProgram::windowIsSkinnedFramelessAndPlaced()
{
    QCOMPARE(m_window.size(), QSize(1200, 675));
    const QSize desktop = QGuiApplication::primaryScreen()->virtualSize();
    QCOMPARE(m_window.topLeft(), initialWindowPosition(desktop, m_window.size()));

    // Frameless: the window asks the window manager for no decorations.
    const QString hints = run(QStringLiteral("xprop"), {"-id", m_windowId, "_MOTIF_WM_HINTS"});
    QVERIFY2(hints.contains(QRegularExpression(QStringLiteral("= 0x[0-9a-f]+, 0x[0-9a-f]+, 0x0"))), qPrintable(hints));

    const QImage shot = grabRaised();
    QVERIFY(!shot.isNull());
    shot.copy(m_window).save(QStringLiteral(POMAREL_SCREENSHOT));
    const SkinColorManager *skin = SkinColorManager::getInstance();
    QCOMPARE(colourAt(shot, 100, 560), QColor(skin->getColor(QStringLiteral("leftbgcolor"))));
    QCOMPARE(colourAt(shot, 700, 400), QColor(skin->getColor(QStringLiteral("rightbgcolor"))));
}

void TestProgram::navigationButtonShowsItsPageAsSelected()
{
    // Right end of each page button, clear of its icon and text.
    const int buttonX = 190;
    const int downloadY = 243;
    const int toolkitY = 363;
    const QImage before = grabRaised();
    const QColor selected = colourAt(before, buttonX, downloadY);
    QVERIFY(colourAt(before, buttonX, toolkitY) != selected);

    click(100, toolkitY);

    QVERIFY(Poll::until(10000, [&] {
        const QImage after = grabRaised();
        return colourAt(after, buttonX, toolkitY) == selected && colourAt(after, buttonX, downloadY) != selected;
    }));
}

// To the program this test's claim is an earlier run's: the tools of that
// run ended with it, so the start removes what they left.
void TestProgram::unfinishedOutputOfAnEarlierRunIsRemoved()
{
    QVERIFY(Poll::until(10000, [this] { return !QFileInfo::exists(m_cutShort.path()); }));
    QCOMPARE(QDir(QFileInfo(m_cutShort.path()).absolutePath()).entryList(QDir::AllEntries | QDir::Hidden
                                                                          | QDir::NoDotAndDotDot),
             QStringList());
}

void TestProgram::closeButtonEndsTheProgram()
{
    const int barX = 1200 - 120;
    click(barX + 94 + 8, 19 + 8);
    QVERIFY(m_first.waitForFinished(20000));
    QCOMPARE(m_first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_first.exitCode(), 0);
}

POMAREL_TEST_MAIN(TestProgram)
#include "test_program.moc"
