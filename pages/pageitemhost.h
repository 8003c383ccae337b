#pragma once

#include "download/dlitemhost.h"

class DLManagerWidget;

// The download page's door for the download core: playlist entries go to its
// downloading list, statements to its history thread, the busy overlay to
// the main window.
class PageItemHost : public DLItemHost
{
public:
    explicit PageItemHost(DLManagerWidget *page);

    bool readdItem(const DLItemInfo &record, bool isLast) override;
    void showLoading(bool show, const QString &text) override;

private:
    DLManagerWidget *m_page;
};
