#include "pages/dlmanagerwidget.h"

#include "widgets/mymessagedialog.h"

DLManagerWidget::DLManagerWidget(QWidget *parent)
    : QWidget(parent)
{
}

void DLManagerWidget::layoutChildren()
{
}

void DLManagerWidget::applyIcons()
{
}

void DLManagerWidget::retranslateAndReload()
{
}

bool DLManagerWidget::confirmExit()
{
    if (downloadingCount <= 0)
        return true;
    MyMessageDialog dialog;
    dialog.setMessage(tr("There are some tasks running, do you want to exit application?"));
    dialog.setButtonTexts(tr("No"), tr("Yes"));
    dialog.exec();
    return dialog.okClicked;
}

void DLManagerWidget::startLoadingDatabase()
{
}
