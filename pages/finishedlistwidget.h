#pragma once

#include <QWidget>

// The Downloaded tab (stand-in until the real list lands).
class FinishedListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FinishedListWidget(QWidget *parent);

    void addFinishedItem(const QString &url, const QString &filePath, const QString &title, const QString &thumbPath,
                         const QString &duration, const QString &format, const QString &size, const QString &md5);
    void layoutChildren();
    void applySkin();
    void setEmptyPicture();

    int finishedCount = 0;
};
