/*
 * Builds the local site for the driver run tests and drives one analysis. start needs a non-null
 * error and must succeed before any of its URLs are used; it extends the media site with extra
 * files and pages. A test then resets the global settings and analyses a URL with a new driver.
 * chooseDefaultFormat then readies that same driver to download the tool's default format into a
 * fresh folder.
 */
#include "tests/download/driverrunsite.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/drovitzobj.h"
#include "platform/toolprocess.h"
#include "services/processvalues.h"
#include "tests/download/driverfixture.h"
#include "tests/support/clipmaker.h"
#include "tests/support/mediapages.h"
#include "tests/support/testsandbox.h"

#include <QSignalSpy>

bool DriverRunSite::start(QString *error)
{
    TestSandbox::createDocuments();
    if (!server.start()) {
        *error = QStringLiteral("the local server did not start");
        return false;
    }
    if (!site.build(server, TestSandbox::makeFolder("site"), error))
        return false;

    // The same clip behind a slow link, for a download that is still running when stopped.
    server.serveFile("/slow.mp4", site.clipPath(), "video/mp4");
    server.throttle("/slow.mp4", 4 * 1024);
    // One PageInfo is reused for all the pages below, so each change carries over until it is set
    // again; e.g. videoElement false also holds for /ogdots.html.
    MediaPages::PageInfo page;
    page.title = "Slow Clip";
    page.videoUrl = server.url("/slow.mp4");
    server.serveData("/slow.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    slowPageUrl = server.url("/slow.html");
    server.serveStatus("/missing.html", 404);

    // A page whose thumbnail is a png.
    const QString png = TestSandbox::makeFolder("png") + "/thumb.png";
    if (!ClipMaker::extractFrame(site.clipPath(), png, 0.5, error))
        return false;
    server.serveFile("/thumb.png", png, "image/png");
    page.title = "Png Thumb";
    page.videoUrl = site.clipUrl();
    page.imageUrl = server.url("/thumb.png");
    server.serveData("/pngthumb.html", MediaPages::videoPage(page), "text/html; charset=utf-8");

    // Pages that name their video by og:video alone.
    page.imageUrl = site.thumbUrl();
    page.videoElement = false;
    page.title = "OG video only";
    server.serveData("/og.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    // The same page as /og.html except that its title is "../".
    page.title = "../";
    server.serveData("/ogdots.html", MediaPages::videoPage(page), "text/html; charset=utf-8");

    // A page without subtitles.
    page.videoElement = true;
    // videoElement is on again, while videoUrl and imageUrl stay the clip and the site thumbnail.
    page.title = "No Subtitles";
    server.serveData("/nosubs.html", MediaPages::videoPage(page), "text/html; charset=utf-8");
    return true;
}

void DriverRunSite::resetSettings()
{
    downloadSpeedLimit = "1M";
    // Clears the program's own proxy and the three proxy variables of the environment, so a proxy
    // set by one test does not reach the tool in the next.
    programProxy().userProxy.clear();
    for (const char *name : {"http_proxy", "https_proxy", "all_proxy"})
        qunsetenv(name);
    DriverFixture::removeStandIn();
}

DrovitzObj *DriverRunSite::analyse(QObject *parent, const QString &url, QSignalSpy **startedSpy)
{
    auto *driver = new DrovitzObj(parent);
    // The spy is made before getInfo, so it catches the tool's first start. It lives on the heap
    // so that it can be handed to the caller, who then owns it; otherwise it is deleted here.
    auto *started = new QSignalSpy(driver->downLoadThread, &QProcess::started);
    QSignalSpy finished(driver, &DrovitzObj::getInfoFinished);
    driver->getInfo(url, false);
    // On timeout only a warning is logged and the driver is still returned, so callers must check
    // m_stepOk or the record themselves.
    if (!finished.wait(DriverFixture::runGuardMs))
        qWarning("analysis did not end");
    if (startedSpy)
        *startedSpy = started;
    else
        delete started;
    return driver;
}

DLJsonData *DriverRunSite::chooseDefaultFormat(DrovitzObj *driver, const QString &saveFolderName)
{
    DLJsonData *record = driver->m_infoJson;
    // Returns null when the analysis failed or gave no record, and also when the default format id
    // matches no format.
    if (!driver->m_stepOk || !record)
        return nullptr;
    QString formatId = record->m_defaultFormatId;
    record->selectFormatById(formatId);
    if (!record->m_selected)
        return nullptr;
    // The driver is given the id of the format actually selected, along with a fresh save folder.
    driver->m_formatId = record->m_selected->format_id;
    driver->m_saveFolder = TestSandbox::makeFolder(saveFolderName);
    return record;
}
