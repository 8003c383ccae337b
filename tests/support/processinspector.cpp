/*
 * Scans Linux /proc to find processes. allProcesses() takes one snapshot of each numeric entry's
 * stat line. The public queries filter that snapshot by process group, by parent or by command
 * line. A process counts as running only while its stat line reads and its state is neither zombie
 * nor dead.
 */
#include "tests/support/processinspector.h"

#include "tests/support/poll.h"

#include <QDir>
#include <QFile>

namespace {

struct StatLine
{
    qint64 pid = -1;
    char state = '?';
    qint64 parent = -1;
    qint64 group = -1;
};

// /proc/<pid>/stat: "pid (comm) state ppid pgrp ..."; comm may hold spaces
// and parentheses, so the fields are read after the last ')'.
StatLine readStat(qint64 pid)
{
    // A default StatLine keeps pid -1, which callers read as gone.
    StatLine line;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return line;
    const QByteArray text = file.readAll();
    const int close = text.lastIndexOf(')');
    if (close < 0)
        return line;
    // Skipping ") " leaves state, ppid and pgrp first; "123 (a b) S 1 123 ..." gives state S,
    // parent 1, group 123.
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 3)
        return line;
    line.pid = pid;
    line.state = fields.at(0).isEmpty() ? '?' : fields.at(0).at(0);
    line.parent = fields.at(1).toLongLong();
    line.group = fields.at(2).toLongLong();
    return line;
}

QList<StatLine> allProcesses()
{
    QList<StatLine> lines;
    // Only entries whose names parse as numbers are processes.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const StatLine line = readStat(pid);
        // A process that exited between the listing and the read is dropped.
        if (line.pid > 0)
            lines.append(line);
    }
    return lines;
}

bool running(const StatLine &line)
{
    return line.pid > 0 && line.state != 'Z' && line.state != 'X';
}

} // namespace

QList<qint64> ProcessInspector::processGroupMembers(qint64 processGroupId)
{
    QList<qint64> members;
    for (const StatLine &line : allProcesses()) {
        if (line.group == processGroupId && running(line))
            members.append(line.pid);
    }
    return members;
}

// Walks parents breadth-first over a single snapshot; pid itself is never in the result, and a
// zombie child is skipped together with everything below it.
QList<qint64> ProcessInspector::childrenOf(qint64 pid, bool recursive)
{
    const QList<StatLine> processes = allProcesses();
    QList<qint64> found;
    QList<qint64> parents{pid};
    while (!parents.isEmpty()) {
        const qint64 parent = parents.takeFirst();
        for (const StatLine &line : processes) {
            if (line.parent != parent || !running(line))
                continue;
            found.append(line.pid);
            if (recursive)
                parents.append(line.pid);
        }
    }
    return found;
}

qint64 ProcessInspector::processGroupOf(qint64 pid)
{
    return readStat(pid).group;
}

bool ProcessInspector::isAlive(qint64 pid)
{
    return running(readStat(pid));
}

QStringList ProcessInspector::commandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray text = file.readAll();
    // Every argument ends in a NUL; dropping the last one stops split() from adding an empty
    // argument at the end.
    if (text.endsWith('\0'))
        text.chop(1);
    QStringList arguments;
    for (const QByteArray &argument : text.split('\0'))
        arguments.append(QString::fromLocal8Bit(argument));
    // Kernel threads and zombies have an empty cmdline, which would otherwise split into one empty
    // argument.
    return text.isEmpty() ? QStringList() : arguments;
}

qint64 ProcessInspector::peakMemoryKiB(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/status").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

QList<qint64> ProcessInspector::processesRunning(const QString &path)
{
    QList<qint64> found;
    for (const StatLine &line : allProcesses()) {
        // contains() needs an argument equal to the whole path, not merely one that contains it.
        if (running(line) && commandLine(line.pid).contains(path))
            found.append(line.pid);
    }
    return found;
}

bool ProcessInspector::waitForGroupGone(qint64 processGroupId, int timeoutMs)
{
    // Every poll rescans all of /proc.
    return Poll::until(timeoutMs, [&] { return processGroupMembers(processGroupId).isEmpty(); });
}
