/*
 * Holds one WallpaperVideoWidget and passes each of the four calls straight to it; reLayout first
 * stretches the child over this widget so the child lays out against the full size.
 */
#include "wallpaper/wallpapermanagerwidget.h"

#include "wallpaper/wallpapervideowidget.h"

WallpaperManagerWidget::WallpaperManagerWidget(QWidget *parent)
    : QWidget(parent)
    , wallpaperVideoWidget(new WallpaperVideoWidget(this))
{
}

void WallpaperManagerWidget::reLayout()
{
    wallpaperVideoWidget->setGeometry(0, 0, width(), height());
    wallpaperVideoWidget->reLayout();
}

void WallpaperManagerWidget::reLoadSkin()
{
    wallpaperVideoWidget->reLoadSkin();
}

void WallpaperManagerWidget::reLoadText()
{
    wallpaperVideoWidget->reLoadText();
}

void WallpaperManagerWidget::reloadVideoList()
{
    wallpaperVideoWidget->reloadVideoList();
}
