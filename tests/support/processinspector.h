#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Reads /proc to see which processes a test left behind.
class ProcessInspector
{
public:
    static QList<qint64> processGroupMembers(qint64 processGroupId);
    // Direct children, or the whole tree below pid when recursive.
    static QList<qint64> childrenOf(qint64 pid, bool recursive = false);
    static qint64 processGroupOf(qint64 pid);   // -1 when gone
    // False for a missing process and for a zombie.
    static bool isAlive(qint64 pid);
    static QStringList commandLine(qint64 pid);
    // The most resident memory the process has held so far (VmHWM), in KiB;
    // -1 when it cannot be read.
    static qint64 peakMemoryKiB(qint64 pid);
    // Live processes with path among their arguments (a script is an
    // argument of its interpreter).
    static QList<qint64> processesRunning(const QString &path);
    // Polls until no member of the group is alive.
    static bool waitForGroupGone(qint64 processGroupId, int timeoutMs);
};
