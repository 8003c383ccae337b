/*
 * Keeps a built-in host whose calls do nothing and a pointer to an installed host, which
 * instance() prefers whenever it is set.
 */
#include "toolkit/toolhost.h"

namespace {
ToolHost s_defaultHost;
ToolHost *s_installedHost = nullptr;
}

ToolHost::~ToolHost() = default;

void ToolHost::showLoading(bool, const QString &)
{
}

void ToolHost::centerDialog(QWidget *)
{
}

void ToolHost::showDownloadPage()
{
}

ToolHost &ToolHost::instance()
{
    return s_installedHost ? *s_installedHost : s_defaultHost;
}

void ToolHost::install(ToolHost *host)
{
    s_installedHost = host;
}
