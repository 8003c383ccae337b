#pragma once

#include "download/drovitzobj.h"

#include <QString>
#include <QStringList>

class DLFormatItem;
class DLJsonData;
class QSignalSpy;

// One driver set up as the driver leaves it when a download's ffmpeg step
// begins: the record's working file in the cache folder, its final path in
// the save folder under the title "Clip".
struct JobFixture
{
    // How long a test waits for one ffmpeg job: only a guard against one that hangs.
    static constexpr int timeoutMs = 60000;

    explicit JobFixture(const QString &name, const QString &ext = "mp4", int height = 720);

    QString completedValue();
    // The separately fetched audio, named as the audio run names it.
    QString audioPath(const QString &ext) const;

    DrovitzObj driver;
    DLJsonData *record;
    QString saveFolder;
};

// A format of that extension and height added to the record and selected.
DLFormatItem *selectFormat(DLJsonData &record, const QString &ext, int height);

// True once the spy has seen the driver's finish, waiting timeoutMs at most.
bool waitForFinish(QSignalSpy &spy);

// Ends the download's run as the downloader's finish does; the number of
// finishes the driver sent, 0 when none came in time.
int endDownloadRun(JobFixture &job);

// The names in the job's save folder.
QStringList savedFiles(const JobFixture &job);
