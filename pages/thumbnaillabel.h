#pragma once

#include <QLabel>
#include <QString>

// A row's thumbnail: the default picture at once, the site's picture once it
// is read (ThumbnailCache), never in private mode. Scaled to the label.
class ThumbnailLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ThumbnailLabel(QWidget *parent);

    // The picture at path; an empty path, or one that is missing, unreadable
    // or refused, shows the default picture.
    void showThumbnail(const QString &path);

private slots:
    void pictureRead(const QString &path);

private:
    void paint(const QImage &picture);

    QString m_path;
    // The picture painted now (0: the default one) and at what size, so that
    // a refresh that changes nothing paints nothing.
    qint64 m_paintedKey = 0;
    QSize m_paintedSize;
};
