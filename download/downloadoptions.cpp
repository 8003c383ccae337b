/*
 * Copies the stored download settings into the one shared DownloadOptions, reading each flag as
 * true only when its stored text is exactly "TRUE".
 */
#include "download/downloadoptions.h"

#include "services/settingsstore.h"

#include <algorithm>

namespace {

const char *const qualityByIndex[] = {"8192x4096", "3840x2160", "1920x1440", "1920x1080", "1080x720", "640x480", ""};

bool flagSetting(const char *key)
{
    return getSettingValue(QLatin1String(key), QStringLiteral("FALSE")) == QLatin1String("TRUE");
}

} // namespace

DownloadOptions &downloadOptions()
{
    static DownloadOptions options;
    return options;
}

void loadDownloadOptions()
{
    DownloadOptions &options = downloadOptions();
    options.DL_ConvertVideo2mp4 = flagSetting("DL_ConvertVideo2mp4");
    options.DL_ConvertAudio2mp3 = flagSetting("DL_ConvertAudio2mp3");
    options.optimizingAudio = flagSetting("OptimizingAudio");
    options.support360VR = flagSetting("Support360VR");
    if (flagSetting("ChannelIndex"))
        options.channelIndex = true;
    if (flagSetting("PrivateModel"))
        options.PrivateModel = true;
    options.AutoDL_Enabled = flagSetting("AutoDL_Enabled");
    options.AutoDL_DLSubtitle = flagSetting("AutoDL_DLSubtitle");
    // A stored index outside 0 to 6 is clamped, so 9 becomes 6 and picks the empty, automatic
    // quality; text that is not a number reads as 0, the largest size.
    const int quality = std::clamp(getSettingValue(QStringLiteral("AutoDL_DLQuatily"), QStringLiteral("6")).toInt(), 0, 6);
    options.AutoDL_DLQuatily = QLatin1String(qualityByIndex[quality]);
    options.AutoDL_DLSubtitleLang = getSettingValue(QStringLiteral("AutoDL_DLSubtitleLang"));
    // Unlike the other flags, this one counts as on when the setting is absent.
    options.AutoReDownload =
        getSettingValue(QStringLiteral("AutoReDownload"), QStringLiteral("TRUE")) == QLatin1String("TRUE");
}
