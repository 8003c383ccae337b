#include "platform/processgroup.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/types.h>

namespace {

constexpr int groupPollMs = 5;

// Whether process pid runs, not ended, in group: its /proc stat line, read
// after the command's closing parenthesis, as a command name may hold one.
bool runsInGroup(const QString &pid, qint64 group)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 1).simplified().split(' ');
    // state, parent, group
    if (fields.size() < 3 || fields.at(2).toLongLong() != group)
        return false;
    return fields.at(0) != "Z" && fields.at(0) != "X";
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

bool processGroupIsRunning(qint64 group)
{
    if (group <= 1 || (::kill(-static_cast<pid_t>(group), 0) != 0 && errno == ESRCH))
        return false;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return std::any_of(entries.cbegin(), entries.cend(), [group](const QString &entry) {
        bool isPid = false;
        entry.toLongLong(&isPid);
        return isPid && runsInGroup(entry, group);
    });
}

bool waitUntilProcessGroupsEnd(const QList<qint64> &groups, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    forever {
        if (std::none_of(groups.cbegin(), groups.cend(), processGroupIsRunning))
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(groupPollMs);
    }
}
