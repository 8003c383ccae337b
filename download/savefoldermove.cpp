#include "download/savefoldermove.h"

#include "platform/noreplacemove.h"
#include "platform/stagedcopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

// More free names than any folder lacks: another file takes one only by a race.
constexpr int maxNameAttempts = 100;

} // namespace

// The state a copy's thread shares with the move; the thread may outlive the
// move, and whichever of the copy's end and a cancel comes second removes a
// temporary that is whole but of no more use.
class SaveFolderMove::Copy
{
public:
    Copy(const QString &source, const QString &folder)
        : m_staged(source, folder)
    {
    }

    // On the copy's thread.
    void run()
    {
        const bool whole = m_staged.run(&m_cancelled);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_whole = whole;
        const bool unwanted = whole && m_cancelled;
        lock.unlock();
        if (unwanted)
            m_staged.discard();
    }

    void cancel()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cancelled = true;
        const bool unwanted = m_whole;
        lock.unlock();
        if (unwanted)
            m_staged.discard();
    }

    // Once the copy has ended.
    bool isWhole() const
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_whole;
    }
    const StagedCopy &staged() const { return m_staged; }

private:
    StagedCopy m_staged;
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    bool m_whole = false;
};

SaveFolderMove::SaveFolderMove(QObject *parent)
    : QObject(parent)
{
}

SaveFolderMove::~SaveFolderMove()
{
    cancel();
}

void SaveFolderMove::start(const QString &source, const QString &folder, const TargetChooser &chooseTarget)
{
    cancel();
    m_chooseTarget = chooseTarget;
    int error = 0;
    const QString target = renameToChosenName(source, &error);
    if (!target.isEmpty() || error != EXDEV) {
        emit finished(target, error);
        return;
    }
    m_copy = std::make_shared<Copy>(source, folder);
    const std::shared_ptr<Copy> copy = m_copy;
    // Owned by nobody but itself: a cancel does not wait for a slow disk, and
    // the end of the program never destroys it while it runs.
    QThread *thread = QThread::create([copy] { copy->run(); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, copy] { copyEnded(copy); });
    thread->start();
}

QString SaveFolderMove::renameToChosenName(const QString &from, int *error) const
{
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const QString target = m_chooseTarget();
        if (renameWithoutReplacing(from, target, error)) {
            *error = 0;
            return target;
        }
        if (*error != EEXIST)
            break;
    }
    return QString();
}

void SaveFolderMove::cancel()
{
    if (!m_copy)
        return;
    m_copy->cancel();
    m_copy.reset();
}

bool SaveFolderMove::isCopying() const
{
    return m_copy != nullptr;
}

void SaveFolderMove::copyEnded(const std::shared_ptr<Copy> &copy)
{
    // The end of a cancelled copy may still be on its way.
    if (copy != m_copy)
        return;
    m_copy.reset();
    if (!copy->isWhole()) {
        emit finished(QString(), copy->staged().error());
        return;
    }
    publish(copy->staged().path());
}

void SaveFolderMove::publish(const QString &staged)
{
    int error = 0;
    const QString target = renameToChosenName(staged, &error);
    if (target.isEmpty())
        QFile::remove(staged);
    emit finished(target, error);
}

void SaveFolderMove::removeLeftoverCopies(const QString &folder)
{
    // Only the temporaries of the download cache's files, named by an MD5.
    static const QRegularExpression cacheFile(QStringLiteral("^\\.[0-9a-f]{32}[._]"));
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (StagedCopy::isTemporaryName(name) && cacheFile.match(name).hasMatch())
            QFile::remove(dir.filePath(name));
    }
}
