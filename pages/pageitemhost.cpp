#include "pages/pageitemhost.h"

#include "download/dliteminfo.h"
#include "pages/dlmanagerwidget.h"
#include "shell/tubemainwidget.h"

PageItemHost::PageItemHost(DLManagerWidget *page)
    : m_page(page)
{
}

bool PageItemHost::readdItem(const DLItemInfo &record, bool isLast)
{
    DLItemInfo copy = record;
    return m_page->readdItem(&copy, isLast);
}

void PageItemHost::showLoading(bool show, const QString &text)
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showLoading(show, text);
}
