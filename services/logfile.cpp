/*
 * Writes each Qt log message as one time-stamped line to a file in the private folder.
 * logMessageHandler blocks re-entry on the same thread, and writeMessage finds the path, moves the
 * log aside once per run, and then, under a mutex shared by all threads, opens, writes and closes
 * the file for each line. When the private folder is unavailable the paths are empty and every
 * step does nothing.
 */
#include "services/logfile.h"

#include "platform/noreplacemove.h"
#include "services/folders.h"
#include "services/proxydetection.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QMutex>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Shared by all threads of the run; set by the first thread that tries the move.
std::atomic_bool firstCopyTried{false};

QMutex &logMutex()
{
    static QMutex mutex;
    return mutex;
}

QString logFolderFile(const QString &name)
{
    const QString folder = getPrivateFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

QByteArray formatLine(const QString &message)
{
    // The default locale decides the day name written for "ddd".
    const QString stamp =
        QLocale().toString(QDateTime::currentDateTime(), QStringLiteral("yyyy-MM-dd hh:mm:ss ddd"));
    return QStringLiteral("%1 : %2").arg(stamp, redactProxyCredentials(message)).toUtf8() + "\r\n";
}

// Appends without following a link planted in the log's place.
void appendToLog(const QString &path, const QByteArray &line)
{
    // O_APPEND keeps each line at the end, a new log gets mode 0600, and O_CLOEXEC keeps the
    // descriptor out of started programs.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    qint64 written = 0;
    // write may write only part of the line, so the loop goes on from where it stopped; EINTR is
    // retried, while an error or a zero result drops the rest.
    while (written < line.size()) {
        const ssize_t result = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            break;
        written += result;
    }
    ::close(fd);
}

// The second message of a run moves the first line aside, once per run; a
// copy left by an earlier run is never replaced.
void keepFirstCopyOnce(const QString &path)
{
    // The plain load skips the common case cheaply; the exchange below lets only one caller go on
    // to the move.
    if (firstCopyTried.load() || !QFile::exists(path))
        return;
    if (firstCopyTried.exchange(true))
        return;
    moveWithoutReplacing(path, logFirstCopyPath());
}

void writeMessage(const QString &message)
{
    const QString path = logFilePath();
    if (path.isEmpty())
        return;
    keepFirstCopyOnce(path);
    // The move above runs outside the mutex; only the append is serialised.
    QMutexLocker locker(&logMutex());
    appendToLog(path, formatLine(message));
}
}

QString logFilePath()
{
    return logFolderFile(QStringLiteral("pomarel.log"));
}

QString logFirstCopyPath()
{
    return logFolderFile(QStringLiteral("pomarel1.1og"));
}

void removePreviousLog()
{
    const QString path = logFilePath();
    if (!path.isEmpty())
        QFile::remove(path);
}

void logMessageHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    // A message raised while one is being written would recurse.
    thread_local bool inHandler = false;
    if (inHandler)
        return;
    inHandler = true;
    writeMessage(message);
    inHandler = false;
}
