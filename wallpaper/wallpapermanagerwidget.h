#pragma once

#include <QWidget>

// The wallpaper page. This first form holds what the main window calls; the
// video list and settings arrive with the wallpaper manager.
class WallpaperManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperManagerWidget(QWidget *parent);

    void reLayout();
    void reLoadSkin();
    void reLoadText();
    void reloadVideoList();
};
