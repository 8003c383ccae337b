#pragma once

#include <QWidget>

// The toolkit page. This first form holds what the main window calls; the
// tool pages arrive with the toolkit.
class ToolKitManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ToolKitManagerWidget(QWidget *parent);

    void reLayout();
    void reLoadSkin();
    void reLoadText();
    void layoutToolButtons();
    bool closeAllTools();
};
