#pragma once

#include <QWidget>

class WallpaperVideoWidget;

// The wallpaper page that the main window holds; the page proper is its one
// child, to which it forwards the main window's steps.
class WallpaperManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperManagerWidget(QWidget *parent);

    void reLayout();
    void reLoadSkin();
    void reLoadText();
    void reloadVideoList();

    WallpaperVideoWidget *wallpaperVideoWidget;
};
