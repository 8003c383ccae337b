/*
 * Drives a separate sqlite3 shell process that holds a write transaction on a history file, and
 * writes a history in an older layout. hold starts the shell, sends a busy timeout, a BEGIN and a
 * marker SELECT, then reads the shell's output until the marker comes back. release rolls the
 * transaction back and quits the shell, killing it if it does not end. The destructor calls
 * release, so a holder that goes out of scope frees the file. writeOlderHistory uses its own named
 * Qt SQL connection and has nothing to do with the shell.
 */
#include "tests/download/historyholder.h"

#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlQuery>

HistoryHolder::~HistoryHolder()
{
    release();
}

bool HistoryHolder::writeOlderHistory(const QString &path)
{
    // The table has no extformat column; the rows f1 and f2 are finished (isfinished '1') and u1
    // is not.
    const QStringList statements{
        "CREATE TABLE dldata (autoid int auto_increment primary key, url varchar(2048), formatid varchar(32),"
        "frame varchar(32),name varchar(1024),dlfolder varchar(1024),savepath varchar(1024),"
        "convertformat varchar(64),issubtitle int,subtitlelang varchar(64),progress int,isfinished int,"
        "isenabled int,md5 varchar(64),finishfilename varchar(2048),thumb varchar(1024),duration varchar(64),"
        "size varchar(64))",
        "INSERT INTO dldata (url,md5,isfinished,name) values('f1','m1','1','done one')",
        "INSERT INTO dldata (url,md5,isfinished,name) values('f2','m2','1','done two')",
        "INSERT INTO dldata (url,md5,isfinished,name) values('u1','m3','0','running')"};
    bool written = true;
    {
        // The braces end db's life before removeDatabase, which Qt warns about while a handle to
        // the connection still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "older-history");
        db.setDatabaseName(path);
        written = db.open();
        // Once a statement fails, && skips every later one and written stays false.
        for (const QString &statement : statements)
            written = written && QSqlQuery(db).exec(statement);
    }
    QSqlDatabase::removeDatabase("older-history");
    return written;
}

bool HistoryHolder::hold(const QString &path, bool blockReads)
{
    m_shell.start(QStringLiteral("sqlite3"), {path});
    if (!m_shell.waitForStarted(10000))
        return false;
    // .timeout makes the shell wait up to 10 s on a busy file instead of failing. IMMEDIATE takes
    // the write lock and lets readers go on; EXCLUSIVE also shuts readers out on a rollback
    // journal. The shell prints 'held' only after BEGIN has run.
    m_shell.write(blockReads ? ".timeout 10000\nBEGIN EXCLUSIVE;\nSELECT 'held';\n"
                             : ".timeout 10000\nBEGIN IMMEDIATE;\nSELECT 'held';\n");
    QByteArray output;
    const QDeadlineTimer deadline(30000);
    // Polls in 100 ms steps for up to 30 s, and stops early if the shell exits.
    while (!output.contains("held") && !deadline.hasExpired() && m_shell.state() == QProcess::Running) {
        m_shell.waitForReadyRead(100);
        output += m_shell.readAllStandardOutput();
    }
    return output.contains("held");
}

void HistoryHolder::release()
{
    // Does nothing if hold never started the shell or release already ran, so the destructor can
    // follow an explicit release.
    if (m_shell.state() == QProcess::NotRunning)
        return;
    // ROLLBACK drops the transaction, so the held file is left unchanged; closing the write
    // channel gives the shell end of input.
    m_shell.write("ROLLBACK;\n.quit\n");
    m_shell.closeWriteChannel();
    if (!m_shell.waitForFinished(10000))
        m_shell.kill();
    // Waits again after a kill, so the process has ended before the holder goes on.
    m_shell.waitForFinished(10000);
}
