#pragma once

#include "widgets/mytableitemwidget.h"

class DLItemData;

// One row of the downloading list (stand-in until the real row lands).
class DLItemWidget : public MyTableItemWidget
{
    Q_OBJECT
public:
    explicit DLItemWidget(QWidget *parent);

    void setItemSelected(bool selected) override;
    void layoutItem() override;
    void createButtons();
    void updateStyle();
    void loadItemData();
    void refreshFromItem();
    void updateProgressText();

    DLItemData *itemData = nullptr;

signals:
    void deleteitem(DLItemWidget *item);
    void clickeditem(DLItemWidget *item);
    void signal_removeAllAction();
    void signal_pauseAllAction();
    void signal_resumeAllAction();
};
