#pragma once

#include <QWidget>

class QLabel;
class QMovie;

// The busy overlay: covers the whole main window, so that no click reaches
// the pages below it (a press on it still drags the window), and shows a small animation with one line of
// text in a centred panel.
class LoadingWidget : public QWidget
{
public:
    explicit LoadingWidget(QWidget *parent);
    ~LoadingWidget() override;

    void setLoadingGeometry(int x, int y, int w, int h);

    QWidget *panel;
    QWidget *panelFill;
    QLabel *textLabel;
    QLabel *animationLabel;
    QMovie *movie;
};
