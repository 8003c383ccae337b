// Marks the row given as finished through the download history while another
// program holds it, prints how many changes it keeps, and waits to be killed.
#include "download/history/dbmanagerthread.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    DBManagerThread history;
    DLItemInfo info;
    info.rowid = std::atoll(argv[1]);
    info.finishfilename = QString::fromLocal8Bit(argv[2]);
    info.name = QStringLiteral("Saved");
    info.extformat = QStringLiteral("mp4");
    DownloadHistory(&history).markFinished(info);
    std::printf("kept %d\n", history.keptChanges());
    std::fflush(stdout);
    forever
        QThread::sleep(1);
}
