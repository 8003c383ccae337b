/*
 * Collects the start-up steps that run before the main window: plug-in search paths, the locale
 * codec, bundled fonts, the first window position, and turning folder or lock failures into
 * messages. The message builders return an empty string when there is nothing to report.
 * showStartupProblem is the one place that prints and shows such a message.
 */
#include "shell/startup.h"

#include "platform/privatefolder.h"
#include "platform/singleinstance.h"
#include "services/folders.h"
#include "widgets/mymessagedialog.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QTextCodec>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

QStringList programLibraryPaths(const QString &appDir, const QStringList &systemPaths)
{
    QStringList paths = {appDir,
                         appDir + QStringLiteral("/plugins"),
                         appDir + QStringLiteral("/plugins/imageformats"),
                         appDir + QStringLiteral("/plugins/platforms"),
                         appDir + QStringLiteral("/plugins/sqldrivers"),
                         appDir + QStringLiteral("/plugins/bearer")};
    for (const QString &path : systemPaths) {
        // Empty entries and any path already in the list are skipped, including repeats within
        // systemPaths, because contains checks the growing list. The match is exact, so a trailing
        // slash counts as a different path. For appDir "/opt/p" and systemPaths {"/opt/p/plugins",
        // "", "/usr/lib/plugins"}, only "/usr/lib/plugins" is added.
        if (!path.isEmpty() && !paths.contains(path))
            paths.append(path);
    }
    return paths;
}

QStringList installLibraryPaths(const QString &appDir)
{
    // Qt's own paths are read before setLibraryPaths replaces them. removeAll(QString()) also
    // drops empty strings, since they compare equal to a null one.
    QStringList systemPaths = QCoreApplication::libraryPaths();
    systemPaths.removeAll(QString());
    QCoreApplication::setLibraryPaths(programLibraryPaths(appDir, systemPaths));
    return systemPaths;
}

void setUtf8Codec()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void loadApplicationFonts(const QString &appDir)
{
    const QString folder = appDir + QStringLiteral("/font/");
    QFontDatabase::addApplicationFont(folder + QStringLiteral("Arial.ttf"));
    QFontDatabase::addApplicationFont(folder + QStringLiteral("Lato-Bold.ttf"));
    // Only the regular face's result is checked; addApplicationFont returns -1 for a missing or
    // unreadable file.
    const int regular = QFontDatabase::addApplicationFont(folder + QStringLiteral("Lato-Regular.ttf"));
    if (regular < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(regular);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first(), 10));
}

void setChineseFont(const QString &appDir)
{
    const QStringList installed = QFontDatabase().families();
    // The first family matching either name wins: the Latin name case-insensitively, the native
    // name exactly.
    for (const QString &family : installed) {
        if (family.compare(QLatin1String("Microsoft YaHei"), Qt::CaseInsensitive) == 0
            || family == QString::fromUtf8("微软雅黑")) {
            // The installed face is set without a size, so it gets the system default point size;
            // only the fallback below fixes 10 pt.
            QApplication::setFont(QFont(family));
            return;
        }
    }
    // Loaded where it lies: a copy in the shared temporary folder could be
    // one that another user put there.
    const int id = QFontDatabase::addApplicationFont(appDir + QStringLiteral("/font/sum"));
    if (id < 0)
        return;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (!families.isEmpty())
        QApplication::setFont(QFont(families.first(), 10));
}

QPoint initialWindowPosition(const QSize &desktop, const QSize &window)
{
    // abs keeps the offset positive when the window is larger than the desktop. For a 1920 by 1080
    // desktop and a 1000 by 700 window, x = min(460, 300) = 300 and y = min(190, 300) = 190.
    const int x = std::min(std::abs(desktop.width() - window.width()) / 2, 300);
    const int y = std::min(std::abs(desktop.height() - window.height()) / 2, 300);
    return QPoint(x, y);
}

QString privateFolderWarning()
{
    const QString folder = privateFolderLocation();
    const QString problem = privateFolderProblem(folder);
    if (problem.isEmpty())
        return QString();
    return QCoreApplication::translate("Startup", "The private folder %1 cannot be used: %2. Pomarel runs without "
                                                  "its log until the folder is put right.")
        .arg(folder, problem);
}

QString lockProblemWarning(const SingleInstance &instance)
{
    // Only the two unusable-resource cases produce text; None and HeldElsewhere fall through to
    // the empty string.
    switch (instance.failure()) {
    case SingleInstance::Failure::FolderUnusable:
        return QCoreApplication::translate("Startup", "Pomarel cannot start: the private folder %1 cannot be used: %2.")
            .arg(instance.lockFolderPath(), instance.failureReason());
    case SingleInstance::Failure::FileUnusable:
        return QCoreApplication::translate("Startup", "Pomarel cannot start: its lock file %1 cannot be used: %2.")
            .arg(instance.lockFilePath(), instance.failureReason());
    case SingleInstance::Failure::None:
    case SingleInstance::Failure::HeldElsewhere:
        break;
    }
    return QString();
}

void showStartupProblem(const QString &message, QWidget *parent)
{
    // Written and flushed before the modal dialog, whose exec blocks until it is dismissed, so the
    // text is out before the wait begins.
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    MyMessageDialog box(parent);
    box.setMessage(message);
    box.setOkButtonOnly(QCoreApplication::translate("Startup", "OK"));
    box.exec();
}
