#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the place of the desktop's default application for "file" URLs
// (QDesktopServices::setUrlHandler) and records what would have opened.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls();
    ~OpenedUrls() override;

    QList<QUrl> urls;

public slots:
    void open(const QUrl &url);
};
