#include "platform/processgroup.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>

bool signalProcessGroup(qint64 leader, int signalNumber, bool leaderIsOurs)
{
    if (leader <= 1)
        return false;
    const pid_t pid = static_cast<pid_t>(leader);
    if (::kill(-pid, signalNumber) == 0 || errno != ESRCH)
        return true;
    return leaderIsOurs && (::kill(pid, signalNumber) == 0 || errno != ESRCH);
}
