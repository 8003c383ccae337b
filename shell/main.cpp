#include "download/claimrecords.h"
#include "platform/keepawake.h"
#include "platform/singleinstance.h"
#include "resources/pomarelresources.h"
#include "services/logfile.h"
#include "services/processvalues.h"
#include "shell/startup.h"
#include "shell/startupsplash.h"
#include "shell/tubemainwidget.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QtDebug>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    appDirPath = QCoreApplication::applicationDirPath();
    const QStringList systemLibraryPaths = installLibraryPaths(appDirPath);

    // Before any file is touched, so that a refused second start leaves the
    // running program's log alone.
    SingleInstance instance(QStringLiteral("Pomarel"));
    if (!instance.tryLock()) {
        if (instance.failure() == SingleInstance::Failure::HeldElsewhere)
            return 0;
        // Going on without the lock could let two starts share one history.
        initPomarelResources();
        showStartupProblem(lockProblemWarning(instance), nullptr);
        return 1;
    }
    const QString folderWarning = privateFolderWarning();

    removePreviousLog();
    qInstallMessageHandler(logMessageHandler);
    for (const QString &path : systemLibraryPaths)
        qDebug().noquote() << path;
    // The tools of an earlier run ended with it; what they left unfinished goes.
    for (const QString &path : ClaimRecords::removeLeftovers())
        qDebug().noquote() << "Removed an unfinished output:" << path;
    const KeepAwake keepAwake(QStringLiteral("Pomarel is running"));
    setUtf8Codec();
    initPomarelResources();
    loadApplicationFonts(appDirPath);

    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize desktop = screen ? screen->virtualSize() : QSize(0, 0);
    StartupSplash::show();

    TuBeMainWidget window;
    window.move(initialWindowPosition(desktop, window.size()));
    window.show();
    StartupSplash::finish(&window);
    if (!folderWarning.isEmpty())
        QTimer::singleShot(0, &window, [&window, folderWarning] { showStartupProblem(folderWarning, &window); });
    return app.exec();
}
