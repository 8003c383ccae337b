#pragma once

#include <QString>

// The live download settings, filled from the settings store by
// loadDownloadOptions() and changed by the settings pages; the download core
// only reads them, so it needs no widget. The download page shows them under
// its own names.
struct DownloadOptions
{
    QString saveFolder;             // SaveDownloadPath
    bool AutoDL_Enabled = false;
    bool AutoReDownload = false;
    bool DL_ConvertVideo2mp4 = false;
    bool DL_ConvertAudio2mp3 = false;
    bool AutoDL_DLSubtitle = false;
    QString AutoDL_DLSubtitleLang;
    QString AutoDL_DLQuatily;       // "width x height", empty for automatic
    bool support360VR = false;
    bool optimizingAudio = false;
    bool channelIndex = false;
    bool useYouget = false;
    bool PrivateModel = false;      // rows show no thumbnails
    int countAtSameTime = 5;        // CountAtSameTime: analyses and downloads at once, each
    bool autoCheckUpdate = false;   // AutoCheckUpdate, shown by the settings page
};

DownloadOptions &downloadOptions();

// Reads the automatic download, conversion and retry settings from the store
// into downloadOptions(); private mode and list numbering are only ever
// switched on here.
void loadDownloadOptions();
