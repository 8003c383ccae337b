#pragma once

#include "tests/support/localhttpserver.h"
#include "tests/support/mediasite.h"

#include <QString>

class DLJsonData;
class DrovitzObj;
class QObject;
class QSignalSpy;

// The local site the driver's whole runs use: the media site, a slow copy of
// its clip, a missing page, a page with a png thumbnail, pages naming their
// video by og:video alone and a page without subtitles.
class DriverRunSite
{
public:
    bool start(QString *error);
    // Back to the speed limit, proxies and downloader the runs start from.
    static void resetSettings();

    // Analyses url with a fresh driver owned by parent and returns it once
    // getInfoFinished came; startedSpy, when given, counts the tool's starts.
    static DrovitzObj *analyse(QObject *parent, const QString &url, QSignalSpy **startedSpy = nullptr);
    // The analysed record with the tool's default format chosen, or null.
    static DLJsonData *chooseDefaultFormat(DrovitzObj *driver, const QString &saveFolderName);

    LocalHttpServer server;
    MediaSite site;
    QString slowPageUrl;
};
