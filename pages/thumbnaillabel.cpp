/*
 * Shows a thumbnail from ThumbnailCache, asking again when the cache signals that a file's picture
 * has been read.
 */
#include "pages/thumbnaillabel.h"

#include "download/downloadoptions.h"
#include "pages/thumbnailcache.h"
#include "widgets/pixmapbackground.h"

#include <QPixmap>

ThumbnailLabel::ThumbnailLabel(QWidget *parent)
    : QLabel(parent)
{
    connect(ThumbnailCache::instance(), &ThumbnailCache::pictureRead, this, &ThumbnailLabel::pictureRead);
}

void ThumbnailLabel::showThumbnail(const QString &path)
{
    // Private mode clears the path, so the default picture shows and later reads are ignored.
    m_path = downloadOptions().PrivateModel ? QString() : path;
    paint(m_path.isEmpty() ? QImage() : ThumbnailCache::instance()->picture(m_path, size()));
}

void ThumbnailLabel::pictureRead(const QString &path)
{
    if (!m_path.isEmpty() && path == m_path)
        showThumbnail(m_path);
}

void ThumbnailLabel::paint(const QImage &picture)
{
    const qint64 key = picture.isNull() ? 0 : picture.cacheKey();
    // Skips repainting the same cached picture at the same size; the default picture has key 0 and
    // is always repainted.
    if (key != 0 && key == m_paintedKey && size() == m_paintedSize)
        return;
    m_paintedKey = key;
    m_paintedSize = size();
    const QPixmap shown = key == 0 ? QPixmap(QStringLiteral(":/images/image.png")) : QPixmap::fromImage(picture);
    setPixmapBackground(this, shown, this);
    setAutoFillBackground(true);
}
