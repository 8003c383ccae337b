#pragma once

#include <QString>

// The four wallpaper values that pomarel stores for the launcher.
class WallpaperSettings
{
public:
    QString videoPath;
    int keepAudio = 0;
    int showStyle = 0;
    int enabled = 0;

    // Reads the values from pomarel's settings store. False when the store
    // does not exist or cannot be read (the latter is reported).
    bool readWallpaperSettings();

    // The leading decimal number of text, read the way atoi does (leading
    // blanks and a sign allowed, no number gives 0), clamped to int.
    static int leadingNumber(const QString &text);
};
