#include "platform/toolprocess.h"

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {
// After SIGKILL the leader is reaped by QProcess; this bounds that wait.
constexpr int kReapMs = 2000;

bool groupHasMembers(qint64 groupId)
{
    return groupId > 1 && ::kill(-static_cast<pid_t>(groupId), 0) == 0;
}
}

ToolProcess::ToolProcess(QObject *parent)
    : QProcess(parent)
{
    connect(this, &QProcess::started, this, [this] { m_groupId = processId(); });
    // The kernel keeps a group id reserved while any member lives; once the
    // group is empty the id is forgotten so that a reused id is never hit.
    connect(this, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        if (!groupHasMembers(m_groupId))
            m_groupId = 0;
    });
}

ToolProcess::~ToolProcess()
{
    if (state() != QProcess::NotRunning)
        stopGroup(0);
}

void ToolProcess::startTool(const QString &program, const QStringList &arguments)
{
    setStandardInputFile(QProcess::nullDevice());
    start(program, arguments);
}

void ToolProcess::setupChildProcess()
{
    // Runs in the child between fork and exec: the tool leads a new group.
    ::setpgid(0, 0);
}

qint64 ToolProcess::processGroupId() const
{
    return m_groupId;
}

void ToolProcess::signalGroup(int signalNumber) const
{
    if (m_groupId <= 1)
        return;
    // Right after fork the child may not have made its group yet.
    if (::kill(-static_cast<pid_t>(m_groupId), signalNumber) != 0 && errno == ESRCH
        && processId() == m_groupId)
        ::kill(static_cast<pid_t>(m_groupId), signalNumber);
}

void ToolProcess::stopGroup(int graceMs)
{
    if (m_groupId == 0 && state() != QProcess::NotRunning)
        m_groupId = processId();
    if (m_groupId <= 1)
        return;
    signalGroup(SIGTERM);
    if (state() != QProcess::NotRunning)
        waitForFinished(graceMs);
    // Helpers may outlive the leader; the final SIGKILL reaches them too.
    signalGroup(SIGKILL);
    if (state() != QProcess::NotRunning)
        waitForFinished(kReapMs);
    m_groupId = 0;
}
