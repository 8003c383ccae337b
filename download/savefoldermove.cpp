#include "download/savefoldermove.h"

#include "platform/noreplacemove.h"
#include "platform/stagedcopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include <cerrno>

namespace {

// More free names than any folder lacks: another file takes one only by a race.
constexpr int maxNameAttempts = 100;

} // namespace

struct SaveFolderMove::Copy
{
    Copy(const QString &source, const QString &folder)
        : staged(source, folder)
    {
    }
    StagedCopy staged;
    std::atomic<bool> cancelled{false};
    bool succeeded = false;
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
    m_thread = QThread::create([copy] { copy->succeeded = copy->staged.run(&copy->cancelled); });
    connect(m_thread, &QThread::finished, this, &SaveFolderMove::copyDone);
    m_thread->start();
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
    if (!m_thread)
        return;
    m_copy->cancelled = true;
    disconnect(m_thread, nullptr, this, nullptr);
    // The copy looks at its flag between blocks and removes its temporary.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_copy.reset();
}

bool SaveFolderMove::isCopying() const
{
    return m_thread != nullptr;
}

void SaveFolderMove::copyDone()
{
    const std::shared_ptr<Copy> copy = m_copy;
    m_thread->wait();
    m_thread->deleteLater();
    m_thread = nullptr;
    m_copy.reset();
    if (!copy->succeeded) {
        emit finished(QString(), copy->staged.error());
        return;
    }
    publish(copy->staged.path());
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
