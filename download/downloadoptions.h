#pragma once

#include <QString>

// The download page's live download settings. The page fills them from the
// settings store and keeps them current; the download core only reads them,
// so it needs no widget.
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
};

DownloadOptions &downloadOptions();
