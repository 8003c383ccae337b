/*
 * Counts folder listings and file opens from inotify events, and stops the test program outright
 * when inotify or a watch cannot be set up or the queue overflows. The counts build up lazily:
 * each public call first drains the pending events, and reset drains before zeroing so that old
 * events cannot land in the next count.
 */
#include "tests/support/folderreads.h"

#include <QFile>

#include <climits>
#include <sys/inotify.h>
#include <unistd.h>

FolderReads::FolderReads(const QStringList &folders)
    : m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (m_inotify < 0)
        qFatal("no inotify for the folder counts");
    for (const QString &folder : folders) {
        // A listing reads the folder (IN_ACCESS); the opens and closes around
        // each keep two listings from being merged into one event.
        const int watch = ::inotify_add_watch(m_inotify, QFile::encodeName(folder).constData(),
                                              IN_ACCESS | IN_OPEN | IN_CLOSE);
        if (watch < 0)
            qFatal("cannot watch %s", qUtf8Printable(folder));
        m_folders.insert(watch, folder);
    }
}

FolderReads::~FolderReads()
{
    ::close(m_inotify);
}

int FolderReads::listings()
{
    readEvents();
    return m_listings;
}

int FolderReads::fileOpens()
{
    readEvents();
    return m_fileOpens;
}

void FolderReads::reset()
{
    readEvents();
    m_listings = 0;
    m_fileOpens = 0;
}

void FolderReads::readEvents()
{
    // Room for 256 events with the longest name, so any single event fits in one read.
    alignas(inotify_event) char buffer[256 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW)
                qFatal("the folder counts overflowed");
            // An event without a name concerns the watched folder itself and a named one concerns
            // an entry in it; directories among those entries are not counted.
            const bool ofTheFolder = event->len == 0;
            if (ofTheFolder && (event->mask & IN_ACCESS))
                ++m_listings;
            else if (!ofTheFolder && (event->mask & IN_OPEN) && !(event->mask & IN_ISDIR))
                ++m_fileOpens;
        }
    }
}
