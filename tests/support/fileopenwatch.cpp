/*
 * Turns inotify open events into path names: the constructor adds an IN_OPEN watch per folder and
 * maps its descriptor to the folder, and takeOpens drains the queued events and names each one
 * from that map.
 */
#include "tests/support/fileopenwatch.h"

#include <QFile>
#include <QHash>

#include <sys/inotify.h>
#include <unistd.h>

FileOpenWatch::FileOpenWatch(const QStringList &folders)
    : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_folders(folders.size())
{
    for (const QString &folder : folders) {
        // A failed inotify instance or an unwatchable folder is skipped, which leaves m_watched
        // below the folder count that isWatching compares it with.
        const int watch = m_fd < 0 ? -1 : ::inotify_add_watch(m_fd, QFile::encodeName(folder).constData(), IN_OPEN);
        if (watch < 0)
            continue;
        m_paths.insert(watch, folder);
        ++m_watched;
    }
}

FileOpenWatch::~FileOpenWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QStringList FileOpenWatch::takeOpens()
{
    QStringList opens;
    alignas(inotify_event) char buffer[64 * 1024];
    ssize_t length = 0;
    // The descriptor is non-blocking, so read fails on an empty queue and the loop ends rather
    // than waiting.
    while (m_fd >= 0 && (length = ::read(m_fd, buffer, sizeof buffer)) > 0) {
        for (char *at = buffer; at < buffer + length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(at);
            if (event->mask & IN_Q_OVERFLOW)
                opens << QStringLiteral("(more than the queue holds)");
            else if (event->mask & IN_OPEN)
                opens << m_paths.value(event->wd) + (event->len ? "/" + QFile::decodeName(event->name) : QString());
            at += sizeof(inotify_event) + event->len;
        }
    }
    return opens;
}
