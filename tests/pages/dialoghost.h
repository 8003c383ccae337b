#pragma once

#include "tests/download/recordinghost.h"

// The page's host as far as the dialogs go: asks through the real quality
// and playlist dialogs and records like RecordingHost. Installed while it lives.
class DialogHost : public RecordingHost
{
public:
    explicit DialogHost(DownloadHistory *history);

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override;
    EntryChoice chooseEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls) override;
};
