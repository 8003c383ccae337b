/*
 * Routes the download core's requests to the page. The two choose methods run the modal dialogs
 * with centerDialog as their placer, readdItem hands the record to the page's list, and
 * showLoading forwards to the installed PageHost.
 */
#include "pages/pageitemhost.h"

#include "download/history/dliteminfo.h"
#include "pages/dlmanagerwidget.h"
#include "pages/pagehost.h"
#include "pages/selectchannel2widget.h"
#include "pages/selectqualitywidget.h"

namespace {
// A plain function, so it can be passed as the dialogs' place callback. It looks up the host on
// every call, so it follows a later install.
void centerDialog(QWidget *dialog)
{
    PageHost::instance().centerDialog(dialog);
}
}

PageItemHost::PageItemHost(DLManagerWidget *page)
    : m_page(page)
{
}

DLItemHost::QualityChoice PageItemHost::chooseQuality(const QString &title, DLJsonData *record,
                                                      const QStringList &subtitleLangs,
                                                      const QStringList &autoCaptionLangs)
{
    return SelectQualityWidget::choose(title, record, subtitleLangs, autoCaptionLangs, centerDialog);
}

DLItemHost::EntryChoice PageItemHost::chooseEntries(const QString &listTitle, const QStringList &titles,
                                                    const QStringList &urls)
{
    return SelectChannel2Widget::choose(listTitle, titles, urls, centerDialog);
}

bool PageItemHost::readdItem(const DLItemInfo &record, bool isLast)
{
    // The page's readdItem takes a non-const pointer, so it gets a local copy and the caller's
    // const record is left as it was.
    DLItemInfo copy = record;
    return m_page->readdItem(&copy, isLast);
}

void PageItemHost::showLoading(bool show, const QString &text)
{
    PageHost::instance().showLoading(show, text);
}
