/*
 * Prepares the test site once and gives each test function a fresh environment. startSite fills
 * the sandbox and starts the server, then builds the site in its own folder. beginRound points the
 * cache and save folder at new folders, creates a history, the recording history that wraps it,
 * and a host, and installs that host. endRound takes these down in reverse order.
 */
#include "tests/download/itemfixture.h"

#include "download/downloadoptions.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "tests/download/driverfixture.h"
#include "tests/support/testsandbox.h"

bool ItemFixture::startSite(QString *error)
{
    TestSandbox::createDocuments();
    if (!TestSandbox::giveDownloaderRoom()) {
        *error = "the downloader's configuration could not be written";
        return false;
    }
    downloadSpeedLimit = "";
    if (!server.start()) {
        *error = "the local server did not start";
        return false;
    }
    return site.build(server, TestSandbox::makeFolder("site"), error);
}

void ItemFixture::beginRound()
{
    // The counter makes the folders cache1/save1, then cache2/save2, unique for each round in one
    // run.
    static int round = 0;
    ++round;
    setSettingValue("DownloadTempFolder", TestSandbox::makeFolder(QStringLiteral("cache%1").arg(round)));
    // The options are reset first, so the new save folder set next is not overwritten.
    downloadOptions() = DownloadOptions();
    downloadOptions().saveFolder = TestSandbox::makeFolder(QStringLiteral("save%1").arg(round));
    host = std::make_unique<RecordingHost>();
    history = std::make_unique<DBManagerThread>();
    operations = std::make_unique<RecordingHistory>(history.get());
    host->setHistory(operations.get());
    DLItemHost::install(host.get());
}

void ItemFixture::endRound()
{
    // The host is uninstalled before it is destroyed, and operations is destroyed before the
    // history it was given.
    DLItemHost::install(nullptr);
    host.reset();
    operations.reset();
    history.reset();
    DriverFixture::removeStandIn();
}
