#pragma once

#include <QString>

// The four wallpaper values that pomarel stores and halvery reads.
class WallpaperChoice
{
public:
    // Absolute path of the video; empty for none.
    QString videoPath;
    // 1 plays the video's own audio; anything else mutes it.
    int keepAudio = 0;
    // 0 "Normal", 1 "Full".
    int showStyle = 0;
    // 1 the video wallpaper is on; anything else off.
    int enabled = 0;

    // The stored values; a missing or non-numeric number reads as 0.
    static WallpaperChoice readFromSettings();
    // Writes the four values and flushes them to disk, so that a launcher
    // started next reads them. False when the store could not be written;
    // the stored values then stay as they were.
    bool storeToSettings() const;

    bool operator==(const WallpaperChoice &other) const;
    bool operator!=(const WallpaperChoice &other) const { return !(*this == other); }
};
