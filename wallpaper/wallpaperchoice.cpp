/*
 * Maps a WallpaperChoice to and from four keys of the settings store. Reading parses the three
 * numbers with a default of "0", writing sends all four in one storeSettingValues call, and
 * equality compares every field, so a pending choice can be told from the applied one.
 */
#include "wallpaper/wallpaperchoice.h"

#include "services/settingsstore.h"

namespace {
const QString kVideoKey = QStringLiteral("WallpaperCurrentVideo");
const QString kKeepAudioKey = QStringLiteral("WallpaperKeepAudio");
// Spelled so in the store that halvery reads.
const QString kShowStyleKey = QStringLiteral("WallpaperCurrentTpye");
const QString kEnableKey = QStringLiteral("WallpaperEnable");

// QString::toInt yields 0 for text that is not a number, so a garbled value reads as 0 too.
int storedNumber(const QString &key)
{
    return getSettingValue(key, QStringLiteral("0")).toInt();
}
}

WallpaperChoice WallpaperChoice::readFromSettings()
{
    WallpaperChoice choice;
    choice.videoPath = getSettingValue(kVideoKey);
    choice.keepAudio = storedNumber(kKeepAudioKey);
    choice.showStyle = storedNumber(kShowStyleKey);
    choice.enabled = storedNumber(kEnableKey);
    return choice;
}

bool WallpaperChoice::storeToSettings() const
{
    return storeSettingValues({{kVideoKey, videoPath},
                               {kKeepAudioKey, QString::number(keepAudio)},
                               {kShowStyleKey, QString::number(showStyle)},
                               {kEnableKey, QString::number(enabled)}});
}

bool WallpaperChoice::operator==(const WallpaperChoice &other) const
{
    return videoPath == other.videoPath && keepAudio == other.keepAudio && showStyle == other.showStyle
        && enabled == other.enabled;
}
