#include "shell/updatewidget.h"

UpdateWidget::UpdateWidget(QWidget *parent)
    : QDialog(parent)
{
}

void UpdateWidget::updateDialogText()
{
    setWindowTitle(tr("Check for Updates"));
}

void UpdateWidget::startCheck(bool)
{
}
