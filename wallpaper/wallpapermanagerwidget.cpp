#include "wallpaper/wallpapermanagerwidget.h"

WallpaperManagerWidget::WallpaperManagerWidget(QWidget *parent)
    : QWidget(parent)
{
}

void WallpaperManagerWidget::reLayout()
{
}

void WallpaperManagerWidget::reLoadSkin()
{
}

void WallpaperManagerWidget::reLoadText()
{
}

void WallpaperManagerWidget::reloadVideoList()
{
}
