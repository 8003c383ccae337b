#include "download/runwatch.h"

#include "platform/clock.h"
#include "platform/folderwatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// A bound is passed by at most what a site sends in this time.
constexpr int pollIntervalMs = 500;

} // namespace

RunWatch::RunWatch(QObject *parent)
    : QObject(parent)
{
    connect(&m_poll, &QTimer::timeout, this, &RunWatch::poll);
}

RunWatch::~RunWatch()
{
    FolderWatch::release(m_folderNames);
}

bool RunWatch::Sample::operator!=(const Sample &other) const
{
    return bytes != other.bytes || newestChangeMs != other.newestChangeMs || count != other.count;
}

void RunWatch::start(const QString &folder, const QString &prefix, int stallSeconds)
{
    stop();
    m_folder = folder;
    m_prefix = prefix;
    m_stallSeconds = stallSeconds;
    m_folderNames = FolderWatch::of(folder);
    m_sampled = false;
    m_sinceChange.start();
    if (m_folderNames->isReady())
        takeFirstSample();
    m_poll.start(Clock::scaledInterval(pollIntervalMs));
}

void RunWatch::stop()
{
    m_poll.stop();
    m_boundPrefix.clear();
    FolderWatch::release(m_folderNames);
}

void RunWatch::bound(const QString &prefix, qint64 maxBytes, int maxSeconds)
{
    m_boundPrefix = prefix;
    m_boundBytes = maxBytes;
    m_boundSeconds = maxSeconds;
    m_sinceBound.start();
}

QString RunWatch::boundedInput() const
{
    return m_boundPrefix.isEmpty() ? QString() : m_folder + "/" + m_boundPrefix;
}

// The plain files among names, as the old listing of the folder kept them.
QFileInfoList RunWatch::filesNamed(const QString &folder, const QStringList &names)
{
    QFileInfoList files;
    for (const QString &name : names) {
        const QFileInfo file(folder + "/" + name);
        if (file.isFile() && !file.isSymLink())
            files.append(file);
    }
    return files;
}

// Compared by hand: a prefix may hold the characters of a wildcard.
QFileInfoList RunWatch::startingWith(const QFileInfoList &files, const QString &prefix)
{
    QFileInfoList matching;
    for (const QFileInfo &file : files) {
        if (file.fileName().startsWith(prefix))
            matching.append(file);
    }
    return matching;
}

void RunWatch::removeFilesStartingWith(const QString &pathPrefix)
{
    const int slash = pathPrefix.lastIndexOf('/');
    const QString folder = pathPrefix.left(slash);
    std::shared_ptr<FolderWatch> names = FolderWatch::of(folder);
    for (const QFileInfo &file : filesNamed(folder, names->namesStartingWithNow(pathPrefix.mid(slash + 1)))) {
        if (!QFile::remove(file.absoluteFilePath()))
            qWarning("cannot remove %s", qUtf8Printable(file.absoluteFilePath()));
    }
    FolderWatch::release(names);
}

// The stall time counts from the first sample, taken once the folder's
// names are known.
void RunWatch::takeFirstSample()
{
    m_sampled = true;
    m_lastSample = sampleOf(runFiles());
    m_sinceChange.start();
}

QFileInfoList RunWatch::runFiles() const
{
    return filesNamed(m_folder, m_folderNames->namesStartingWith(m_prefix));
}

void RunWatch::poll()
{
    // Until the folder's names are known, or known again after a loss, so
    // are not the run's files.
    if (!m_folderNames->isReady())
        return;
    if (!m_sampled)
        takeFirstSample();
    // The bounded input's files are some of the run's.
    const QFileInfoList files = runFiles();
    checkStall(files);
    if (m_poll.isActive())
        checkBound(startingWith(files, m_boundPrefix));
}

void RunWatch::checkStall(const QFileInfoList &files)
{
    const Sample sample = sampleOf(files);
    if (sample != m_lastSample) {
        m_lastSample = sample;
        m_sinceChange.start();
        return;
    }
    if (m_stallSeconds <= 0 || !isPast(m_sinceChange, m_stallSeconds))
        return;
    // The bound stays readable: the input being written is what stalled.
    m_poll.stop();
    emit stalled();
}

void RunWatch::checkBound(const QFileInfoList &files)
{
    if (m_boundPrefix.isEmpty())
        return;
    const bool tooLarge = sampleOf(files).bytes > m_boundBytes;
    if (!tooLarge && boundedInputDone(files)) {
        m_boundPrefix.clear();
        return;
    }
    if (!tooLarge && (m_boundSeconds <= 0 || !isPast(m_sinceBound, m_boundSeconds)))
        return;
    qDebug("%s passed its bound", qUtf8Printable(boundedInput()));
    m_poll.stop();
    emit boundPassed();
}

bool RunWatch::boundedInputDone(const QFileInfoList &files) const
{
    return files.size() == 1 && files.first().fileName() == m_boundPrefix;
}

RunWatch::Sample RunWatch::sampleOf(const QFileInfoList &files)
{
    Sample sample;
    sample.count = files.size();
    for (const QFileInfo &file : files) {
        sample.bytes += file.size();
        sample.newestChangeMs = qMax(sample.newestChangeMs, file.lastModified().toMSecsSinceEpoch());
    }
    return sample;
}

bool RunWatch::isPast(const QElapsedTimer &since, int seconds)
{
    return since.elapsed() >= Clock::scaledInterval(seconds * 1000);
}
