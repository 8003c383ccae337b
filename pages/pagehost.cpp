/*
 * Gives PageHost do-nothing defaults, where finishAction returns 0, and keeps one static default
 * host. instance returns the installed host while one is set, and that default otherwise.
 */
#include "pages/pagehost.h"

namespace {
PageHost s_defaultHost;
PageHost *s_installedHost = nullptr;
}

PageHost::~PageHost() = default;

void PageHost::showLoading(bool, const QString &)
{
}

void PageHost::centerDialog(QWidget *)
{
}

void PageHost::showSettings()
{
}

int PageHost::finishAction() const
{
    return 0;
}

void PageHost::allDownloadsFinished()
{
}

PageHost &PageHost::instance()
{
    return s_installedHost ? *s_installedHost : s_defaultHost;
}

void PageHost::install(PageHost *host)
{
    s_installedHost = host;
}
