#pragma once

#include <QDialog>

// The program update dialog. This first form holds what the main window
// calls; the version check arrives with the updates.
class UpdateWidget : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateWidget(QWidget *parent = nullptr);

    void updateDialogText();
    void startCheck(bool automatic);
};
