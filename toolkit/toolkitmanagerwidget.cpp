#include "toolkit/toolkitmanagerwidget.h"

ToolKitManagerWidget::ToolKitManagerWidget(QWidget *parent)
    : QWidget(parent)
{
}

void ToolKitManagerWidget::reLayout()
{
}

void ToolKitManagerWidget::reLoadSkin()
{
}

void ToolKitManagerWidget::reLoadText()
{
}

void ToolKitManagerWidget::layoutToolButtons()
{
}

bool ToolKitManagerWidget::closeAllTools()
{
    return true;
}
