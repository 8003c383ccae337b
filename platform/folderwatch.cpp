#include "platform/folderwatch.h"

#include "platform/folderhandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QObject>
#include <QRunnable>
#include <QThreadPool>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <cstring>
#include <iterator>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// How long a folder's names stay known once nobody looks at them.
constexpr int lingerMs = 60000;

constexpr uint32_t watchedEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

// One inotify instance for the whole program: the number of them is scarce.
// Never freed, so that no watch outlives it at the program's end.
struct Registry
{
    int inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QHash<int, FolderWatch *> byDescriptor;
    QHash<QString, std::weak_ptr<FolderWatch>> byPath;
    // Listings' answers and lingering watches wait on this thread.
    QObject context;
};

Registry &registry()
{
    static Registry *registry = [] {
        auto *made = new Registry;
        if (made->inotify < 0)
            qWarning("no inotify: %s", strerror(errno));
        return made;
    }();
    return *registry;
}

QStringList listNames(const QString &path)
{
    QStringList names;
    for (const FolderHandle::Entry &entry : FolderHandle(path).entries())
        names << entry.name;
    return names;
}

} // namespace

std::shared_ptr<FolderWatch> FolderWatch::of(const QString &path)
{
    Registry &known = registry();
    const QString clean = QDir::cleanPath(path);
    if (std::shared_ptr<FolderWatch> watch = known.byPath.value(clean).lock())
        return watch;
    const int descriptor = addWatch(clean);
    // Another path to a folder watched already: its names are these.
    if (FolderWatch *same = known.byDescriptor.value(descriptor)) {
        known.byPath.insert(clean, same->weak_from_this());
        return same->shared_from_this();
    }
    std::shared_ptr<FolderWatch> watch(new FolderWatch(clean));
    known.byPath.insert(clean, watch);
    watch->watchWith(descriptor);
    return watch;
}

void FolderWatch::release(std::shared_ptr<FolderWatch> &watch)
{
    if (!watch)
        return;
    QTimer::singleShot(lingerMs, &registry().context, [kept = std::move(watch)] {});
    watch.reset();
}

FolderWatch::FolderWatch(const QString &path)
    : m_path(path)
{
}

FolderWatch::~FolderWatch()
{
    detach();
    Registry &known = registry();
    for (auto entry = known.byPath.begin(); entry != known.byPath.end();)
        entry = entry->expired() ? known.byPath.erase(entry) : std::next(entry);
}

const QString &FolderWatch::path() const
{
    return m_path;
}

bool FolderWatch::isReady()
{
    update();
    return m_ready;
}

QStringList FolderWatch::namesStartingWith(const QString &prefix)
{
    update();
    if (m_listsEveryLook)
        return startingWith(listNames(m_path), prefix);
    QStringList names;
    for (auto name = m_names.lower_bound(prefix); name != m_names.end() && name->startsWith(prefix); ++name)
        names << *name;
    return names;
}

QStringList FolderWatch::namesStartingWithNow(const QString &prefix)
{
    return isReady() ? namesStartingWith(prefix) : startingWith(listNames(m_path), prefix);
}

QStringList FolderWatch::startingWith(const QStringList &names, const QString &prefix)
{
    QStringList matching;
    for (const QString &name : names) {
        if (name.startsWith(prefix))
            matching << name;
    }
    return matching;
}

void FolderWatch::update()
{
    readEvents();
    if (m_descriptor < 0)
        watchWith(addWatch(m_path));
}

int FolderWatch::addWatch(const QString &path)
{
    const int inotify = registry().inotify;
    return inotify < 0 ? -1 : ::inotify_add_watch(inotify, QFile::encodeName(path).constData(), watchedEvents);
}

// A folder that is not there has no names. One that cannot be watched
// (inotify is missing or out of watches, or another path to the folder came
// to be watched meanwhile) is listed at every look. Either is tried again at
// the next look.
void FolderWatch::watchWith(int descriptor)
{
    Registry &known = registry();
    if (descriptor < 0 || known.byDescriptor.contains(descriptor)) {
        m_names.clear();
        m_ready = true;
        const bool listsEveryLook = QFileInfo(m_path).isDir();
        if (listsEveryLook && !m_listsEveryLook)
            qWarning("%s cannot be watched: it is listed at every look", qUtf8Printable(m_path));
        m_listsEveryLook = listsEveryLook;
        return;
    }
    m_listsEveryLook = false;
    m_descriptor = descriptor;
    known.byDescriptor.insert(descriptor, this);
    startListing();
}

void FolderWatch::detach()
{
    if (m_descriptor < 0)
        return;
    Registry &known = registry();
    known.byDescriptor.remove(m_descriptor);
    ::inotify_rm_watch(known.inotify, m_descriptor);
    m_descriptor = -1;
    m_ready = false;
    m_names.clear();
    m_pending.clear();
}

// Changes seen from now on are noted while the listing runs and laid over it
// once it comes: each says for good whether its name is there.
void FolderWatch::startListing()
{
    m_ready = false;
    m_names.clear();
    m_pending.clear();
    const quint64 generation = ++m_generation;
    const std::weak_ptr<FolderWatch> self = weak_from_this();
    const QString path = m_path;
    QThreadPool::globalInstance()->start(QRunnable::create([self, generation, path] {
        const QStringList names = listNames(path);
        QMetaObject::invokeMethod(
            &registry().context,
            [self, generation, names] {
                if (std::shared_ptr<FolderWatch> watch = self.lock())
                    watch->takeListing(generation, names);
            },
            Qt::QueuedConnection);
    }));
}

void FolderWatch::takeListing(quint64 generation, const QStringList &names)
{
    if (generation != m_generation || m_descriptor < 0)
        return;
    m_names = std::set<QString>(names.cbegin(), names.cend());
    m_ready = true;
    for (const auto &change : qAsConst(m_pending))
        noteEntry(change.first, change.second);
    m_pending.clear();
}

void FolderWatch::noteEntry(const QString &name, bool present)
{
    if (!m_ready)
        m_pending.append({name, present});
    else if (present)
        m_names.insert(name);
    else
        m_names.erase(name);
}

void FolderWatch::readEvents()
{
    Registry &known = registry();
    if (known.inotify < 0)
        return;
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        const ssize_t length = ::read(known.inotify, buffer, sizeof buffer);
        if (length <= 0)
            return;
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                // Changes were lost: every folder is listed again.
                for (FolderWatch *watch : qAsConst(known.byDescriptor))
                    watch->startListing();
                continue;
            }
            FolderWatch *watch = known.byDescriptor.value(event->wd);
            if (!watch)
                continue;
            if (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED))
                // The path names another folder now, or none: looked up again.
                watch->detach();
            else if (event->len > 0)
                watch->noteEntry(QFile::decodeName(event->name), event->mask & (IN_CREATE | IN_MOVED_TO));
        }
    }
}
