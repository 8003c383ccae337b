#include "platform/processgroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

constexpr int groupPollMs = 5;

// The group of process pid when it runs, not ended: its /proc stat line,
// read after the command's closing parenthesis, as a command name may hold
// one; 0 when it has ended or is gone.
qint64 groupOfRunningProcess(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    // state, parent, group
    if (fields.size() < 3 || fields.at(0) == "Z" || fields.at(0) == "X")
        return 0;
    return fields.at(2).toLongLong();
}

} // namespace

bool signalProcessGroup(qint64 leader, int signalNumber, bool leaderIsOurs)
{
    if (leader <= 1)
        return false;
    const pid_t pid = static_cast<pid_t>(leader);
    if (::kill(-pid, signalNumber) == 0 || errno != ESRCH)
        return true;
    return leaderIsOurs && (::kill(pid, signalNumber) == 0 || errno != ESRCH);
}

QSet<qint64> runningProcessGroups(const QList<qint64> &groups)
{
    QSet<qint64> candidates;
    for (qint64 group : groups) {
        if (group > 1 && (::kill(-static_cast<pid_t>(group), 0) == 0 || errno != ESRCH))
            candidates.insert(group);
    }
    QSet<qint64> running;
    if (candidates.isEmpty())
        return running;
    // One look at every process, whatever the number of groups asked about.
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        const qint64 group = isPid ? groupOfRunningProcess(entry) : 0;
        if (candidates.contains(group))
            running.insert(group);
    }
    return running;
}

bool waitUntilProcessGroupsEnd(const QList<qint64> &groups, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    forever {
        if (runningProcessGroups(groups).isEmpty())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(groupPollMs);
    }
}
