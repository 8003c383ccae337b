/*
 * Sets a DrovitzObj up in the state it has when a download's ffmpeg step begins, and gives helpers
 * to finish it and inspect the result. The constructor fills the link, format 137 and the folders,
 * builds a record with a selected format and attaches it as m_infoJson. It then takes the work and
 * output paths from the driver's own methods and finally makes the record the run's too. The free
 * functions add formats, wait for the driver's finish signal, end a run, and list the save folder.
 */
#include "tests/download/jobfixture.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "services/folders.h"
#include "tests/support/testsandbox.h"

#include <QDir>
#include <QSettings>
#include <QSignalSpy>

JobFixture::JobFixture(const QString &name, const QString &ext, int height)
    : record(new DLJsonData)   // owned by the driver, as its info and part records are
{
    saveFolder = TestSandbox::makeFolder(name + "-save");
    driver.m_url = "http://127.0.0.1/watch/" + name;
    driver.m_formatId = "137";
    driver.m_saveFolder = saveFolder;
    // One item folder per link: the temp folder plus the md5 hex of the URL, created here.
    driver.m_itemFolder = getDownloadTempFolder() + "/" + DrovitzObj::md5Hex(driver.m_url);
    QDir().mkpath(driver.m_itemFolder);
    record->m_title = "Clip";
    record->m_status = 2;
    selectFormat(*record, ext, height);
    driver.m_infoJson = record;
    // The record is already attached as m_infoJson when the driver derives its paths.
    record->m_workPath = driver.tempFilePath(record, QString());
    record->m_outputPath = driver.uniqueOutputPath(record, QString());
    driver.m_runJson = record;
    driver.m_runType = DrovitzObj::Run_Video;
}

QString JobFixture::completedValue()
{
    // "NULL" comes back when no completed key exists, so a test can tell an absent key from an
    // empty one.
    return QSettings(driver.m_itemFolder + "/config.ini", QSettings::IniFormat)
        .value("completed:" + driver.tempFilePath(record, QString()), "NULL")
        .toString();
}

QString JobFixture::audioPath(const QString &ext) const
{
    return getDownloadTempFolder() + "/" + driver.tempBaseName("audio") + "." + ext;
}

// Returns the format so a caller can set more fields on it.
DLFormatItem *selectFormat(DLJsonData &record, const QString &ext, int height)
{
    auto *format = new DLFormatItem;
    format->ext = ext;
    format->height = height;
    record.m_formats.append(format);
    record.m_selected = format;
    return format;
}

bool waitForFinish(QSignalSpy &spy)
{
    // A finish already counted would not wake wait, which only sees new signals, so the count is
    // checked first.
    return spy.count() > 0 || spy.wait(JobFixture::timeoutMs);
}

int endDownloadRun(JobFixture &job)
{
    job.driver.m_completeSeen = true;
    // The spy is made before the call, so a finish sent during it is counted too.
    QSignalSpy finished(&job.driver, SIGNAL(downloadFinished(void *)));
    job.driver.downLoadThread_Finished_Type3();
    return waitForFinish(finished) ? finished.count() : 0;
}

QStringList savedFiles(const JobFixture &job)
{
    // System and hidden files are listed too, so any leftover shows up.
    return QDir(job.saveFolder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}
