#pragma once

#include <QWidget>

// Stand-in until the downloading list arrives with the download pages.
class DLListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DLListWidget(QWidget *parent);

    int itemCount() const;
    void startQueuedDownloadsIfLoaded();

    int stubItemCount = 0;
    int stubQueuedStarts = 0;
};
