/*
 * Records the host's loading overlay for tests while it is installed.
 */
#include "tests/toolkit/recordingtoolhost.h"

RecordingToolHost::RecordingToolHost()
{
    ToolHost::install(this);
}

RecordingToolHost::~RecordingToolHost()
{
    ToolHost::install(nullptr);
}

void RecordingToolHost::showLoading(bool show, const QString &text)
{
    overlayShown = show;
    // Hiding leaves overlayText unchanged; empty texts are never recorded.
    if (show && !text.isEmpty()) {
        overlayText = text;
        texts.append(text);
    }
}
