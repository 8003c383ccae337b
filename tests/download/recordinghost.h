#pragma once

#include "download/dliteminfo.h"
#include "download/dlitemhost.h"

#include <QList>
#include <QStringList>

// Plays the download page and list for an item in tests: answers the choices,
// keeps the statements it forwards to the real history and the entries added.
class RecordingHost : public DLItemHost
{
public:
    int qualityAsked = 0;
    int entriesAsked = 0;
    EntryChoice entryAnswer;
    QStringList statements;
    QList<DLItemInfo> readded;
    QList<bool> readdedLast;
    QStringList loadingTexts;   // "<hidden>" when the overlay was hidden

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override;
    EntryChoice chooseEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls) override;
    void execSql(const DBManagerThread::Statement &statement) override;
    bool readdItem(const DLItemInfo &record, bool isLast) override;
    void showLoading(bool show, const QString &text) override;
};
