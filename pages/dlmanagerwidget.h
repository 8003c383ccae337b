#pragma once

#include <QWidget>

// The download page. This first form holds what the main window calls; its
// lists, link intake and history load arrive with the download pages.
class DLManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DLManagerWidget(QWidget *parent);

    void layoutChildren();
    void applyIcons();
    void retranslateAndReload();
    // False when the user declines to stop the running tasks.
    bool confirmExit();
    void startLoadingDatabase();

    // Items in the downloading list; it stands in for the list's own count.
    int downloadingCount = 0;
    // Live copy of "AutoCheckUpdate", set by the update check.
    bool autoCheckUpdate = true;
};
