// Writes history rows through DBManagerThread as fast as it can and prints the
// number of each committed row, until it is killed; given a number of rows,
// it ends right after the last one without closing anything.
#include "download/history/dbmanagerthread.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    DBManagerThread history;
    for (int row = 1; row <= rows; ++row) {
        const QString url = QStringLiteral("http://127.0.0.1/burst/%1").arg(row);
        history.addUrl(url);
        history.execSql("UPDATE dldata set md5=?,name=?,progress=? WHERE url=? and md5=''",
                        {QStringLiteral("md5-%1").arg(row), QStringLiteral("title '%1'").arg(row), row % 10001, url});
        std::printf("%d\n", row);
        std::fflush(stdout);
    }
    std::_Exit(0);
}
