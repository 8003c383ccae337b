#include "download/itemconfigwriter.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QRunnable>
#include <QSettings>
#include <QThreadPool>
#include <QWaitCondition>

namespace {

struct PendingWrites
{
    PendingWrites()
    {
        // One thread, so that two writes of one file land in their order.
        pool.setMaxThreadCount(1);
        // The writes given before the program ends are finished while it ends.
        qAddPostRoutine([] { pendingWrites().pool.waitForDone(); });
    }

    static PendingWrites &pendingWrites()
    {
        static PendingWrites writes;
        return writes;
    }

    QThreadPool pool;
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
    writes.pool.start(QRunnable::create([&writes, iniPath, values] {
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
