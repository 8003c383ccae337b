/*
 * Routes the page's quality and playlist questions to the real selection dialogs and counts each
 * question before it is asked, so a test can check how often the page asked as well as what the
 * dialog answered.
 */
#include "tests/pages/dialoghost.h"

#include "pages/selectchannel2widget.h"
#include "pages/selectqualitywidget.h"

DialogHost::DialogHost(DownloadHistory *history)
{
    setHistory(history);
    install(this);
}

DLItemHost::QualityChoice DialogHost::chooseQuality(const QString &title, DLJsonData *record,
                                                    const QStringList &subtitleLangs,
                                                    const QStringList &autoCaptionLangs)
{
    // Counted before the dialog runs, so code that answers from inside the modal dialog already
    // sees the new count.
    ++qualityAsked;
    return SelectQualityWidget::choose(title, record, subtitleLangs, autoCaptionLangs);
}

DLItemHost::EntryChoice DialogHost::chooseEntries(const QString &listTitle, const QStringList &titles,
                                                  const QStringList &urls)
{
    ++entriesAsked;
    return SelectChannel2Widget::choose(listTitle, titles, urls);
}
