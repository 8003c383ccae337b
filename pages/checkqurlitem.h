#pragma once

#include <QDialog>

class MyTempButton2;
class QLabel;

// Asks whether a link that names a clip and its playlist should fetch the
// clip only or the whole list. The caller runs it modally and reads choice.
class CheckQURLItem : public QDialog
{
    Q_OBJECT
public:
    explicit CheckQURLItem(QWidget *parent);

    void initUI();

    QWidget *frameWidget;
    QLabel *questionLabel;
    MyTempButton2 *m_downclipBtn;
    MyTempButton2 *m_downlistBtn;
    // 0 the clip only (also when closed without an answer), 1 the playlist.
    int choice = 0;

public slots:
    void m_downclipBtn_slots();
    void m_downlistBtn_slots();
};
