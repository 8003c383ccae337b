// Moves one file into a folder as a finished download does, then removes the
// source; prints "moved <path>" or "failed <errno>". Arguments: the source,
// the folder, the file name there, "async" (the download's move, copying on
// a thread), "sync" (the plain move) or "quit" (the download's move, with the
// program ending in the middle of it once its standard input closes), and
// "exdev" to treat the two as lying on different file systems where the
// machine has only one.
#include "download/savefoldermove.h"
#include "platform/movefaults.h"
#include "platform/noreplacemove.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace {

int report(const QString &source, const QString &target, int error)
{
    if (target.isEmpty()) {
        std::printf("failed %d\n", error);
        return 1;
    }
    QFile::remove(source);
    std::printf("moved %s\n", qPrintable(target));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5)
        return 2;
    const QString source = args.at(1);
    const QString folder = args.at(2);
    const QString target = folder + "/" + args.at(3);
    if (args.contains("exdev")) {
        MoveFaults faults;
        faults.otherFileSystem = true;
        setMoveFaults(faults);
    }
    if (args.at(4) == "sync") {
        int error = 0;
        return report(source, moveWithoutReplacing(source, target, &error) ? target : QString(), error);
    }
    SaveFolderMove move;
    if (args.at(4) == "quit") {
        move.start(source, folder, [&] { return target; });
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    int status = 2;
    QObject::connect(&move, &SaveFolderMove::finished, [&](const QString &moved, int error) {
        // Once the move's own finish has returned.
        QMetaObject::invokeMethod(&app, [&, moved, error] { status = report(source, moved, error); app.quit(); },
                                  Qt::QueuedConnection);
    });
    move.start(source, folder, [&] { return target; });
    app.exec();
    return status;
}
