#pragma once

#include "download/history/dliteminfo.h"

#include <QString>
#include <QStringList>

#include <memory>

class DBManagerThread;

// Steps of the history tests, as the window takes them.
namespace HistorySteps {

// A download of row with its link, its format's md5 and its saved file, as
// the downloading list hands it to the history when it finishes.
DLItemInfo savedDownload(qint64 row, const QString &url, const QString &md5, const QString &file);
// An unfinished download of the history at the current path, analysed.
qint64 addAnalysedLink(DBManagerThread &history, const QString &url, const QString &md5);
// Ends a run whose history is still held: what it kept waits for the next start.
void endHeldRun(std::unique_ptr<DBManagerThread> &history);
// The item folder of url records that the download in the format of md5
// (its working file's name) was saved as file, which is in place.
void recordPlacedFile(const QString &url, const QString &md5, const QString &file);
// The item folder of url records that the download in the format of md5 is
// about to be moved from source into the save folder as target, and no finish.
void recordPlacement(const QString &url, const QString &md5, const QString &source, const QString &target);

} // namespace HistorySteps
