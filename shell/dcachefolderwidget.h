#pragma once

#include <QWidget>

class MyTempButton2;
class QLabel;

// The "Download Cache" page: shows the download cache folder, lets the user
// choose another one, and cleans the download leftovers out of it. Both
// actions wait until the downloading list is empty.
class DCacheFolderWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DCacheFolderWidget(QWidget *parent);

    void updateLayout();
    void applySkin();
    // Tells how many files a clean removes and removes them once the user
    // agrees; returns how many were removed.
    int cleanFolder(const QString &path);

    QLabel *titleLabel;
    QLabel *folderLabel;
    QLabel *noteLabel;
    MyTempButton2 *changeButton;
    MyTempButton2 *cleanButton;

public slots:
    void changeButton_slots();
    void cleanButton_slots();

private:
    void skinButton(MyTempButton2 *button, const QString &text);
    // A message with one OK button, or a question; true when agreed.
    static bool askUser(const QString &message, const QString &okText, bool withCancel);
};
