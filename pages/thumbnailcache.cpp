#include "pages/thumbnailcache.h"

#include "download/thumbnailbounds.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Enough for thousands of rows' thumbnails at their shown size.
constexpr int cacheKibibytes = 32 * 1024;

// The file's time and size name its content: a thumbnail written again is read again.
QString cacheKey(const QFileInfo &file, const QSize &size)
{
    return QStringLiteral("%1|%2|%3|%4x%5")
        .arg(file.absoluteFilePath())
        .arg(file.lastModified().toMSecsSinceEpoch())
        .arg(file.size())
        .arg(size.width())
        .arg(size.height());
}

} // namespace

ThumbnailCache *ThumbnailCache::instance()
{
    static ThumbnailCache cache;
    return &cache;
}

ThumbnailCache::ThumbnailCache()
    : m_pictures(cacheKibibytes)
{
    m_readers.setMaxThreadCount(2);
}

ThumbnailCache::~ThumbnailCache()
{
    m_readers.clear();
    m_readers.waitForDone();
}

QImage ThumbnailCache::picture(const QString &path, const QSize &size)
{
    const QFileInfo file(path);
    if (size.isEmpty() || !file.isFile())
        return QImage();
    const QString key = cacheKey(file, size);
    if (const QImage *known = m_pictures.object(key))
        return *known;
    if (m_reading.contains(key))
        return QImage();
    m_reading.insert(key);
    m_readers.start([this, key, path, size] {
        const QImage picture = read(path, size);
        QMetaObject::invokeMethod(
            this, [this, key, path, picture] { keep(key, path, picture); }, Qt::QueuedConnection);
    });
    return QImage();
}

bool ThumbnailCache::isReading() const
{
    return !m_reading.isEmpty();
}

void ThumbnailCache::keep(const QString &key, const QString &path, const QImage &picture)
{
    m_reading.remove(key);
    // A refused picture is kept too, so that it is not read again.
    m_pictures.insert(key, new QImage(picture), 1 + int(picture.sizeInBytes() / 1024));
    emit pictureRead(path);
}

QImage ThumbnailCache::read(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    // The size is read from the header, before any decoding, so that no
    // picture past the bounds is ever held in memory.
    const QSize stored = reader.size();
    if (ThumbnailBounds::isAbsurd(stored)) {
        qWarning("thumbnail %s refused: %dx%d", qUtf8Printable(path), stored.width(), stored.height());
        return QImage();
    }
    reader.setScaledSize(size);
    const QImage picture = reader.read();
    if (picture.isNull())
        qWarning("thumbnail %s unreadable: %s", qUtf8Printable(path), qUtf8Printable(reader.errorString()));
    return picture;
}
