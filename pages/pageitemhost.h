#pragma once

#include "download/dlitemhost.h"

class DLManagerWidget;

// The download page's door for the download core: the quality and playlist
// dialogs ask the user, playlist entries go to its downloading list, the
// busy overlay to the main window; its history is the page's.
class PageItemHost : public DLItemHost
{
public:
    explicit PageItemHost(DLManagerWidget *page);

    QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                const QStringList &autoCaptionLangs) override;
    EntryChoice chooseEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls) override;
    bool readdItem(const DLItemInfo &record, bool isLast) override;
    void showLoading(bool show, const QString &text) override;

private:
    DLManagerWidget *m_page;
};
