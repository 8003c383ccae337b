#pragma once

class MyTableListWidget;
class QSize;
class QWidget;

// The frame shared by the downloading and the finished lists: frame fills
// size, the list lies inside its 1-pixel border, and the view shown while the
// list is empty 5 design pixels in.
void layoutListFrame(const QSize &size, QWidget *frame, MyTableListWidget *list, QWidget *emptyView);
