#pragma once

#include <QObject>

// The downloader-tool updater. This first form holds what the main window
// calls; the daily check arrives with the updates.
class AutoUpdateYDL : public QObject
{
    Q_OBJECT
public:
    explicit AutoUpdateYDL(QObject *parent = nullptr);

    void dailyCheck();
};
