#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>
#include <QThreadPool>

// The thumbnails of the rows, read away from the window's thread at the size
// they are shown, once per file and size: a site chooses the picture, and one
// of 16000x16000 pixels would hold the window for minutes and take a gigabyte
// if it were decoded whole where it is shown.
class ThumbnailCache : public QObject
{
    Q_OBJECT
public:
    static ThumbnailCache *instance();
    ~ThumbnailCache() override;

    // The picture at path scaled to size; a null image while it is read, and
    // for a file that is missing, unreadable or refused. A file not read yet
    // at this size is read, and pictureRead tells when.
    QImage picture(const QString &path, const QSize &size);
    // Whether pictures are being read.
    bool isReading() const;

    // The picture at path decoded straight at size, or a null image when the
    // file is unreadable or its dimensions are absurd for a thumbnail.
    static QImage read(const QString &path, const QSize &size);

signals:
    void pictureRead(const QString &path);

private:
    ThumbnailCache();
    void keep(const QString &key, const QString &path, const QImage &picture);

    QCache<QString, QImage> m_pictures;
    QSet<QString> m_reading;
    QThreadPool m_readers;
};
