#pragma once

#include <QStringList>

// The working files a finished download leaves in the download cache. They go
// only once its finish is in the history (or when there is no history to
// record it), so that a restart finds the download finished instead of
// fetching or copying it again.
void removeCachedFiles(const QStringList &paths);
