/*
 * Helpers that repeat what the application does to the download history and to an item's cache
 * folder. savedDownload and addAnalysedLink build DLItemInfo records; the latter also adds a row
 * through DBManagerThread and saves format 18 as the choice through DownloadHistory.
 * recordPlacedFile and recordPlacement write keys into config.ini in the item folder, which is
 * named by the md5 of the link under the download temp folder. Both key their entries by the
 * working path cache/md5.mp4. endHeldRun destroys a history while its file is held.
 */
#include "tests/download/historysteps.h"

#include "download/history/dbmanagerthread.h"
#include "download/history/downloadhistory.h"
#include "services/folders.h"
#include "services/formatting.h"

#include <QFileInfo>
#include <QDateTime>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>

namespace HistorySteps {

DLItemInfo savedDownload(qint64 row, const QString &url, const QString &md5, const QString &file)
{
    DLItemInfo info;
    info.rowid = row;
    info.url = url;
    info.md5 = md5;
    // completeBaseName drops only the last suffix: "a.b.mp4" gives "a.b".
    info.name = QFileInfo(file).completeBaseName();
    info.finishfilename = file;
    info.extformat = QStringLiteral("mp4");
    return info;
}

qint64 addAnalysedLink(DBManagerThread &history, const QString &url, const QString &md5)
{
    DLItemInfo info;
    // The row from addUrl is kept in info, so saveChoice writes to that row and the caller gets
    // its number.
    info.rowid = history.addUrl(url);
    info.url = url;
    info.md5 = md5;
    info.formatid = QStringLiteral("18");
    DownloadHistory(&history).saveChoice(info);
    return info.rowid;
}

void endHeldRun(std::unique_ptr<DBManagerThread> &history)
{
    // The warning that destroying a held history logs is declared as expected, so it is not
    // treated as unexpected output.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("changes of the download history .* could not be written"));
    history.reset();
}

void recordPlacedFile(const QString &url, const QString &md5, const QString &file)
{
    const QString cache = getDownloadTempFolder();
    // The working path is the cache folder plus md5 and ".mp4", e.g. md5 "m1" gives
    // "<cache>/m1.mp4", the same key form recordPlacement uses.
    const QString workPath = cache + "/" + md5 + ".mp4";
    QSettings config(cache + "/" + getStringMd5(url) + "/config.ini", QSettings::IniFormat);
    config.setValue("completed:" + workPath, file);
    // Size and modification time in ms since the epoch are stored as text, read from file as it is
    // now, so file must already exist.
    config.setValue("completedsize:" + workPath, QString::number(QFileInfo(file).size()));
    config.setValue("completedtime:" + workPath, QString::number(QFileInfo(file).lastModified().toMSecsSinceEpoch()));
}

void recordPlacement(const QString &url, const QString &md5, const QString &source, const QString &target)
{
    const QString cache = getDownloadTempFolder();
    const QString workPath = cache + "/" + md5 + ".mp4";
    QSettings config(cache + "/" + getStringMd5(url) + "/config.ini", QSettings::IniFormat);
    // Only placing keys are written, with no completed key, so the record shows a move begun but
    // not finished.
    config.setValue("placing:" + workPath, target);
    config.setValue("placingsource:" + workPath, source);
    config.setValue("placingsize:" + workPath, QString::number(QFileInfo(source).size()));
    config.setValue("placingtime:" + workPath, QString::number(QFileInfo(source).lastModified().toMSecsSinceEpoch()));
}

} // namespace HistorySteps
