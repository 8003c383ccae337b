#pragma once

#include <QProcess>

// A QProcess for the outside tools. The tool runs in a process group of its
// own with the null device as standard input, so that stopping it also ends
// every helper it started (the downloader's aria2c and ffmpeg), and nothing
// else. Programs always get an argument list, never a shell string.
class ToolProcess : public QProcess
{
    Q_OBJECT

public:
    explicit ToolProcess(QObject *parent = nullptr);
    ~ToolProcess() override;

    // Grace between SIGTERM and SIGKILL in stopGroup().
    static constexpr int defaultGraceMs = 3000;

    // Starts program with arguments; stdin is the null device. A run before
    // it that is still not reaped is killed with its group first, and its
    // finish is never reported. False, and nothing started, when that run
    // cannot be ended.
    bool startTool(const QString &program, const QStringList &arguments);

    // After SIGKILL, how long stopGroup() waits to reap the leader.
    static constexpr int killReapMs = 80;
    // How long startTool() waits at most for a killed run before it to end.
    static constexpr int previousRunReapMs = 5000;

    // Sends SIGTERM to the tool's process group, waits up to graceMs for the
    // leader to end, then sends SIGKILL to the group. Blocks at most graceMs
    // plus killReapMs; a leader that is slower still is reaped afterwards
    // from the event loop (finished() comes then). A process that is not
    // running is left alone.
    void stopGroup(int graceMs = defaultGraceMs);

    // The same without blocking: SIGTERM now, SIGKILL to the group graceMs
    // later unless this run has ended by then.
    void terminateGroup(int graceMs = defaultGraceMs);

    // The process group id of the running tool, 0 when none runs.
    qint64 processGroupId() const;

protected:
    void setupChildProcess() override;

private:
    // Ends and reaps a run still held from before; false when it lives on.
    bool endPreviousRun();
    void signalGroup(int signalNumber) const;
    // Sends SIGTERM to the tool's group; false when there is none.
    bool terminateLeaderGroup();

    qint64 m_groupId = 0;
    // Counts starts, so that a late SIGKILL never reaches a later run.
    quint64 m_runSerial = 0;
    // A SIGTERM asked while the tool was still starting, sent once it runs.
    bool m_terminateOnStart = false;
};
