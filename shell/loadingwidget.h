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

protected:
    // The animation runs only while the overlay shows: a hidden one costs no CPU.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

public:
    QWidget *panel;
    QWidget *panelFill;
    QLabel *textLabel;
    QLabel *animationLabel;
    QMovie *movie;
};
