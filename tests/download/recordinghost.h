#pragma once

#include "download/dlitemhost.h"
#include "download/history/dliteminfo.h"
#include "download/history/downloadhistory.h"

#include <QList>
#include <QStringList>

class DownloadQueue;

// The real history that also keeps the statements it runs.
class RecordingHistory : public DownloadHistory
{
public:
    using DownloadHistory::DownloadHistory;
    QStringList statements;
    QList<QVariantList> values;

protected:
    void run(const DBManagerThread::Statement &statement) override;
};

// Plays the download page and list for an item in tests: answers the choices,
// keeps the entries added; its history is a RecordingHistory.
class RecordingHost : public DLItemHost
{
public:
    int qualityAsked = 0;
    int entriesAsked = 0;
    EntryChoice entryAnswer;
    QList<DLItemInfo> readded;
    QList<bool> readdedLast;
    QStringList loadingTexts;   // "<hidden>" when the overlay was hidden
    // When set, the entries also go to this queue, as to the downloading list.
    DownloadQueue *list = nullptr;

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override;
    EntryChoice chooseEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls) override;
    bool readdItem(const DLItemInfo &record, bool isLast) override;
    void showLoading(bool show, const QString &text) override;
};
