#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>

// The names of one folder's entries, listed once away from the caller's
// thread and then kept current through inotify, so that finding the few names
// that start with a prefix costs the same however many others the folder
// holds. One watch serves everyone who looks at a folder, and it stays a while
// after the last one lets go: runs in one folder follow each other. A folder
// that inotify cannot watch is listed at every look. Used from one thread,
// which runs an event loop.
class FolderWatch : public std::enable_shared_from_this<FolderWatch>
{
public:
    // The watch of the folder at path; its names come soon after.
    static std::shared_ptr<FolderWatch> of(const QString &path);
    // Lets go of watch; the folder's names stay known a while for the next one.
    static void release(std::shared_ptr<FolderWatch> &watch);

    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    const QString &path() const;
    // False while the folder is being listed: its names are not known yet.
    bool isReady();
    // The names of its entries of every kind that start with prefix; empty
    // while not ready.
    QStringList namesStartingWith(const QString &prefix);
    // The same at once: while not ready, from a listing of the folder.
    QStringList namesStartingWithNow(const QString &prefix);

private:
    explicit FolderWatch(const QString &path);

    static void readEvents();
    static int addWatch(const QString &path);
    static QStringList startingWith(const QStringList &names, const QString &prefix);
    void watchWith(int descriptor);
    void detach();
    void startListing();
    void takeListing(quint64 generation, const QStringList &names);
    void noteEntry(const QString &name, bool present);
    void update();

    QString m_path;
    int m_descriptor = -1;
    bool m_ready = false;
    bool m_listsEveryLook = false;
    quint64 m_generation = 0;
    std::set<QString> m_names;
    // What changed while the listing ran, in order: present or gone.
    QList<QPair<QString, bool>> m_pending;
};
