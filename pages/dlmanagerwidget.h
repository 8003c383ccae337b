#pragma once

#include <QWidget>

class DLListWidget;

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
    void loadDownloadSettings();
    void updateStatusInfo();

    // Live download settings (stand-in until the download page arrives).
    QString saveFolder;
    int countAtSameTime = 5;
    bool autoCheckUpdate = true;
    bool autoDLEnabled = false;
    bool autoReDownload = true;
    bool convertVideo2mp4 = false;
    bool convertAudio2mp3 = false;
    bool optimizingAudio = false;
    bool support360VR = false;
    bool privateModel = false;
    bool autoDLSubtitle = false;
    QString autoDLSubtitleLang;
    QString autoDLQuality;
    DLListWidget *dlListWidget;

    // Items in the downloading list; it stands in for the list's own count.
    int downloadingCount = 0;
};
