/*
 * Test doubles that count and keep what an item asks of its host and what the history runs. The
 * quality choice and each statement still go on to the base classes. The entry choice returns the
 * preset entryAnswer.
 */
#include "tests/download/recordinghost.h"

#include "download/downloadqueue.h"

DLItemHost::QualityChoice RecordingHost::chooseQuality(const QString &title, DLJsonData *record,
                                                       const QStringList &subtitleLangs,
                                                       const QStringList &autoCaptionLangs)
{
    ++qualityAsked;
    return DLItemHost::chooseQuality(title, record, subtitleLangs, autoCaptionLangs);
}

DLItemHost::EntryChoice RecordingHost::chooseEntries(const QString &, const QStringList &, const QStringList &)
{
    ++entriesAsked;
    return entryAnswer;
}

void RecordingHistory::run(const DBManagerThread::Statement &statement)
{
    statements << statement.sql;
    values << statement.values;
    DownloadHistory::run(statement);
}

bool RecordingHost::readdItem(const DLItemInfo &record, bool isLast)
{
    readded << record;
    readdedLast << isLast;
    // Without a queue every readd counts as taken; with one, the queue's answer decides.
    return !list || list->addItemFromRecord(record);
}

void RecordingHost::showLoading(bool show, const QString &text)
{
    loadingTexts << (show ? text : QStringLiteral("<hidden>"));
}
