#pragma once

#include <QWidget>

// A row of MyTableListWidget. The list binds it to one data pointer at a
// time; the row never owns its data.
class MyTableItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MyTableItemWidget(QWidget *parent);

    virtual void setItemSelected(bool selected);
    virtual void layoutItem();

    int dataIndex = -1;
    void *dataPtr = nullptr;
};
