#include "platform/toolprocess.h"

#include "platform/processgroup.h"
#include "platform/programlifeline.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

#include <QSignalBlocker>
#include <QTimer>

namespace {
bool groupHasMembers(qint64 groupId)
{
    return groupId > 1 && ::kill(-static_cast<pid_t>(groupId), 0) == 0;
}
}

ToolProcess::ToolProcess(QObject *parent)
    : QProcess(parent)
{
    // A child that has not come to exec yet still runs our signal handlers;
    // a stop asked meanwhile is sent once the tool runs.
    connect(this, &QProcess::started, this, [this] {
        if (m_terminateOnStart)
            signalGroup(SIGTERM);
        m_terminateOnStart = false;
    });
    connect(this, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            m_groupId = 0;
    });
    // The kernel keeps a group id reserved while any member lives; once the
    // group is empty the id is forgotten so that a reused id is never hit.
    // A slot of the older finish(int) may have started the next run already:
    // the id is that run's then, and its group may not exist before the child
    // comes to setpgid.
    connect(this, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this, [this] {
        if (state() == QProcess::NotRunning && !groupHasMembers(m_groupId))
            m_groupId = 0;
    });
}

ToolProcess::~ToolProcess()
{
    if (state() != QProcess::NotRunning)
        stopGroup(0);
}

bool ToolProcess::startTool(const QString &program, const QStringList &arguments)
{
    if (!endPreviousRun()) {
        qWarning("%s not started: the run before it does not end", qUtf8Printable(program));
        return false;
    }
    setStandardInputFile(QProcess::nullDevice());
    ProgramLifeline::prepare();
    m_terminateOnStart = false;
    start(program, arguments);
    if (state() == QProcess::NotRunning)
        return true;
    // The run is this group from the fork on, not from the start notice: a
    // stop asked meanwhile is for it, never for a group of the run before.
    m_groupId = processId();
    ++m_runSerial;
    return true;
}

bool ToolProcess::endPreviousRun()
{
    if (state() == QProcess::NotRunning)
        return true;
    // start() refuses while the old leader runs, and the old run's finish
    // would pass for the new run's: it ends here, unreported. On a busy
    // machine a killed leader can take longer than the stop's reap.
    const QSignalBlocker blocker(this);
    if (!waitForFinished(killReapMs)) {
        signalGroup(SIGKILL);
        waitForFinished(previousRunReapMs);
    }
    return state() == QProcess::NotRunning;
}

void ToolProcess::setupChildProcess()
{
    // Runs in the child between fork and exec: the tool leads a new group,
    // which ends with the program.
    ::setpgid(0, 0);
    ProgramLifeline::armInChild();
}

qint64 ToolProcess::processGroupId() const
{
    return m_groupId;
}

void ToolProcess::signalGroup(int signalNumber) const
{
    // The leader is ours for as long as this process still runs it.
    signalProcessGroup(m_groupId, signalNumber, processId() == m_groupId);
}

bool ToolProcess::terminateLeaderGroup()
{
    if (m_groupId <= 1)
        return false;
    if (state() == QProcess::Starting)
        m_terminateOnStart = true;
    else
        signalGroup(SIGTERM);
    return true;
}

void ToolProcess::stopGroup(int graceMs)
{
    if (!terminateLeaderGroup())
        return;
    if (state() != QProcess::NotRunning)
        waitForFinished(graceMs);
    // Helpers may outlive the leader; the final SIGKILL reaches them too.
    signalGroup(SIGKILL);
    if (state() != QProcess::NotRunning)
        waitForFinished(killReapMs);
    m_groupId = 0;
}

void ToolProcess::terminateGroup(int graceMs)
{
    if (!terminateLeaderGroup())
        return;
    const quint64 serial = m_runSerial;
    const qint64 group = m_groupId;
    QTimer::singleShot(graceMs, this, [this, serial, group] {
        // The finish forgets an emptied group; helpers that outlived the
        // leader keep it, and are the ones this SIGKILL is for.
        if (serial == m_runSerial && group == m_groupId)
            signalGroup(SIGKILL);
    });
}
