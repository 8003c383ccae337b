#include "tests/download/historyholder.h"

#include <QDeadlineTimer>

HistoryHolder::~HistoryHolder()
{
    release();
}

bool HistoryHolder::hold(const QString &path)
{
    m_shell.start(QStringLiteral("sqlite3"), {path});
    if (!m_shell.waitForStarted(10000))
        return false;
    m_shell.write(".timeout 10000\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    while (!output.contains("held") && !deadline.hasExpired() && m_shell.state() == QProcess::Running) {
        m_shell.waitForReadyRead(100);
        output += m_shell.readAllStandardOutput();
    }
    return output.contains("held");
}

void HistoryHolder::release()
{
    if (m_shell.state() == QProcess::NotRunning)
        return;
    m_shell.write("ROLLBACK;\n.quit\n");
    m_shell.closeWriteChannel();
    if (!m_shell.waitForFinished(10000))
        m_shell.kill();
    m_shell.waitForFinished(10000);
}
