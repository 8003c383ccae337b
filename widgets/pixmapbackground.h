#pragma once

class QPixmap;
class QWidget;

// Gives target a copy of paletteSource's palette whose Window brush is the
// picture scaled to target's size (aspect ignored, smooth); kit widgets show
// their images as background brushes so that they scale with the widget.
void setPixmapBackground(QWidget *target, const QPixmap &picture, const QWidget *paletteSource);
