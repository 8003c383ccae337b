// Downloads one link with the driver, its subtitles in every language, into
// the save folder given, the way an item does; the test kills it at the
// moment it wants to look at.
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "services/processvalues.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: stopped_downloader link save-folder\n");
        return 2;
    }
    downloadSpeedLimit.clear();
    DrovitzObj driver;
    QObject::connect(&driver, &DrovitzObj::getInfoFinished, [&] {
        DLJsonData *record = driver.m_stepOk ? driver.m_infoJson : nullptr;
        if (record) {
            QString formatId = record->m_defaultFormatId;
            record->selectFormatById(formatId);
        }
        if (!record || !record->m_selected) {
            app.exit(3);
            return;
        }
        driver.m_formatId = record->m_selected->format_id;
        driver.m_saveFolder = args.at(2);
        driver.m_withSubtitles = true;
        driver.m_subtitleLang = QStringLiteral("All");
        driver.startDownload(record);
    });
    QObject::connect(&driver, &DrovitzObj::downloadFinished, [&](void *record) {
        app.exit(record && static_cast<DLJsonData *>(record)->m_status == 3 ? 0 : 1);
    });
    driver.getInfo(args.at(1), false);
    return app.exec();
}
