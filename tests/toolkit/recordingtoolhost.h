#pragma once

#include "toolkit/toolhost.h"

#include <QString>
#include <QStringList>

// Stands in for the main window: keeps the overlay's state and every text
// it was given, and installs itself for its lifetime.
class RecordingToolHost : public ToolHost
{
public:
    RecordingToolHost();
    ~RecordingToolHost() override;

    void showLoading(bool show, const QString &text) override;

    bool overlayShown = false;
    QString overlayText;
    QStringList texts;
};
