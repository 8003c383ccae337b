#include "download/itemconfigwriter.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRunnable>
#include <QSettings>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

// Writes wait for the disk rather than the processor: a few run at once, so
// that a slow disk does not leave the writes behind a list's entries.
const int writerCount = 4;

struct PendingWrites
{
    PendingWrites()
    {
        // A writer runs one write at a time and each file goes to one
        // writer, so two writes of one file land in their order.
        for (QThreadPool &writer : writers)
            writer.setMaxThreadCount(1);
        // The writes given before the program ends are finished while it ends.
        qAddPostRoutine([] {
            for (QThreadPool &writer : pendingWrites().writers)
                writer.waitForDone();
        });
    }

    static PendingWrites &pendingWrites()
    {
        static PendingWrites writes;
        return writes;
    }

    QThreadPool &writerOf(const QString &iniPath) { return writers[qHash(iniPath) % writerCount]; }

    QThreadPool writers[writerCount];
    QMutex mutex;
    QWaitCondition written;
    QHash<QString, int> countByPath;
};

} // namespace

void ItemConfigWriter::write(const QString &iniPath, const QList<QPair<QString, QString>> &values)
{
    PendingWrites &writes = PendingWrites::pendingWrites();
    {
        QMutexLocker locker(&writes.mutex);
        ++writes.countByPath[iniPath];
    }
    writes.writerOf(iniPath).start(QRunnable::create([&writes, iniPath, values] {
        {
            QSettings config(iniPath, QSettings::IniFormat);
            for (const auto &value : values)
                config.setValue(value.first, value.second);
        }
        QMutexLocker locker(&writes.mutex);
        if (--writes.countByPath[iniPath] == 0)
            writes.countByPath.remove(iniPath);
        writes.written.wakeAll();
    }));
}

void ItemConfigWriter::waitFor(const QString &iniPath)
{
    PendingWrites &writes = PendingWrites::pendingWrites();
    QMutexLocker locker(&writes.mutex);
    while (writes.countByPath.contains(iniPath))
        writes.written.wait(&writes.mutex);
}
