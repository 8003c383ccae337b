#pragma once

#include <QDialog>

// The clip-or-playlist question (stand-in until the real dialog lands).
class CheckQURLItem : public QDialog
{
    Q_OBJECT
public:
    explicit CheckQURLItem(QWidget *parent);

    void initUI();

    int choice = 0;
};
