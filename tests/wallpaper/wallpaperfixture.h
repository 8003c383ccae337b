#pragma once

#include <QString>
#include <QStringList>

class WallpaperManagerWidget;
class WallpaperVideoWidget;

// A program folder of its own with wallpaper clips, for the wallpaper page tests.
class WallpaperFixture
{
public:
    // Makes a fresh program folder with an empty "data" folder and points
    // appDirPath at it; clears the four stored wallpaper values.
    static QString makeProgramFolder(const QString &name);
    // A small clip (made once per test program) copied to path.
    static bool placeClip(const QString &path);
    // The user's wallpaper folder, as the page finds it.
    static QString wallpaperFolder();
    // A page laid out, skinned, texted and filled as the main window does it.
    static WallpaperManagerWidget *makePage();
    // The visible names and the hidden paths of the rows, in list order.
    static QStringList rowNames(const WallpaperVideoWidget *page);
    static QStringList rowPaths(const WallpaperVideoWidget *page);
};
