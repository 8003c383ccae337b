/*
 * Each start() runs sameContents() on a new thread and stamps that run with a serial number. When
 * the thread finishes, compared() is emitted only if no later start() or abandon() has raised the
 * serial in the meantime. So only the latest comparison is ever reported. sameContents() can also
 * be called directly, without a thread.
 */
#include "services/filecomparison.h"

#include <QFile>
#include <QThread>

#include <atomic>
#include <memory>

FileComparison::FileComparison(QObject *parent)
    : QObject(parent)
{
}

void FileComparison::start(const QString &first, const QString &second)
{
    // Each run captures its serial, so a result from an older run is dropped when it arrives.
    const int serial = ++m_serial;
    auto same = std::make_shared<std::atomic<bool>>(false);
    // Owned by nobody but itself: the owner's end never waits for a slow disk.
    QThread *thread = QThread::create([same, first, second] { *same = sameContents(first, second); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, serial, same, first, second] {
        if (serial == m_serial)
            emit compared(first, second, *same);
    });
    thread->start();
}

void FileComparison::abandon()
{
    ++m_serial;
}

bool FileComparison::sameContents(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    // Sizes are compared before anything is read. Different sizes, or a file that cannot be
    // opened, give false.
    if (a.size() != b.size() || !a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 chunkBytes = 1 << 20;
    // Reads the first file in chunks of 1 MiB and asks the second for the same length. A short or
    // differing read from the second file gives false.
    while (!a.atEnd()) {
        const QByteArray chunk = a.read(chunkBytes);
        if (chunk.isEmpty() || chunk != b.read(chunk.size()))
            return false;
    }
    // The second file must also be used up, not only the first.
    return b.atEnd();
}
