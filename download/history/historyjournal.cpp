#include "download/history/historyjournal.h"

#include "platform/noreplacemove.h"
#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Kinds 1 and 2 are those of the first journal: changes numbered by their
// order, and marks that count them. Every kind is read by this version.
enum RecordKind : quint8 {
    CountedChange = 1,
    CountedMark = 2,
    JournalIdentity = 3,
    NumberedChange = 4,
    WrittenThrough = 5,
    RestoredRows = 6,
    NamedRemoval = 7,
    TakenJournal = 8
};

const int headerSize = int(sizeof(quint32) + sizeof(quint16));

// Each record is framed by its length and checksum: a tail cut short by a
// kill is recognised and left out.
QByteArray framed(const QByteArray &record)
{
    QByteArray frame;
    QDataStream out(&frame, QIODevice::WriteOnly);
    out << quint32(record.size()) << qChecksum(record.constData(), uint(record.size()));
    frame.append(record);
    return frame;
}

// The whole records, and where the last of them ends. A frame that runs past
// the end is a tail a kill cut short; a whole frame whose checksum is wrong
// is damage.
QList<QByteArray> readRecords(const QByteArray &data, int &end, bool &damaged)
{
    QList<QByteArray> records;
    end = 0;
    while (data.size() - end >= headerSize) {
        QDataStream in(data.mid(end, headerSize));
        quint32 size = 0;
        quint16 checksum = 0;
        in >> size >> checksum;
        if (size > quint32(data.size() - end - headerSize))
            break;
        const QByteArray record = data.mid(end + headerSize, int(size));
        if (qChecksum(record.constData(), uint(record.size())) != checksum) {
            damaged = true;
            break;
        }
        records << record;
        end += headerSize + int(size);
    }
    return records;
}

template <typename... Values>
QByteArray record(RecordKind kind, const Values &...values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << quint8(kind);
    (out << ... << values);
    return bytes;
}

// What one journal holds, as read.
struct Reading
{
    HistoryJournal::Contents contents;
    qint64 counted = 0;
    qint64 writtenThrough = 0;
    // The digests of the earlier journals whose changes it took.
    QSet<QByteArray> takenJournals;
    // Where the last whole record ends.
    int end = 0;
    bool readable = true;
};

void addContents(HistoryJournal::Contents &contents, const HistoryJournal::Contents &more)
{
    contents.changes.insert(more.changes);
    contents.writtenRows.insert(more.writtenRows);
    contents.restoredRows.append(more.restoredRows);
    contents.namedRemovals.insert(more.namedRemovals);
}

// False for a record of a kind or a form this version does not know.
bool readRecord(const QByteArray &bytes, Reading &reading)
{
    QDataStream in(bytes);
    quint8 kind = 0;
    in >> kind;
    HistoryJournal::Contents &contents = reading.contents;
    qint64 sequence = 0;
    if (kind == JournalIdentity) {
        in >> contents.identity;
    } else if (kind == CountedChange || kind == NumberedChange) {
        QByteArray change;
        if (kind == NumberedChange)
            in >> sequence;
        else
            sequence = ++reading.counted;
        in >> change;
        contents.changes.insert(sequence, change);
    } else if (kind == CountedMark || kind == WrittenThrough) {
        QHash<qint64, qint64> rows;
        in >> sequence >> rows;
        reading.writtenThrough = std::max(reading.writtenThrough, sequence);
        contents.writtenRows.insert(rows);
    } else if (kind == RestoredRows) {
        QSet<qint64> rows;
        in >> sequence >> rows;
        contents.restoredRows.append({sequence, rows});
    } else if (kind == NamedRemoval) {
        QList<HistoryRowName> rows;
        in >> sequence >> rows;
        contents.namedRemovals.insert(sequence, rows);
    } else if (kind == TakenJournal) {
        QByteArray digest;
        HistoryJournal::Contents taken;
        in >> digest >> taken.changes >> taken.writtenRows >> taken.restoredRows >> taken.namedRemovals;
        reading.takenJournals.insert(digest);
        addContents(contents, taken);
    } else {
        return false;
    }
    return in.status() == QDataStream::Ok && in.atEnd();
}

// The changes not yet written: those up to the last mark are left out.
Reading readJournal(const QByteArray &data)
{
    Reading reading;
    bool damaged = false;
    const QList<QByteArray> records = readRecords(data, reading.end, damaged);
    reading.readable = !damaged;
    for (const QByteArray &bytes : records)
        reading.readable = readRecord(bytes, reading) && reading.readable;
    QMap<qint64, QByteArray> &changes = reading.contents.changes;
    while (!changes.isEmpty() && changes.firstKey() <= reading.writtenThrough)
        changes.erase(changes.begin());
    return reading;
}

QByteArray readJournalFile(const QString &path, bool &opened)
{
    QFile file(path);
    opened = !path.isEmpty() && file.open(QIODevice::ReadOnly);
    return opened ? file.readAll() : QByteArray();
}

QByteArray digestOf(const QByteArray &data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

// A file made or removed outlives a power cut only once its folder is synced.
bool syncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

void removeFile(const QString &path)
{
    if (!QFile::remove(path) || !syncFolder(HistoryJournal::folder()))
        qWarning() << "the written history changes in" << path << "cannot be removed";
}

// Appended and synced, with firstRecords ahead when the file is made: once
// this returns true, the records outlive a kill and a power cut. A failed
// write leaves the file as it was.
bool appendDurably(const QString &path, const QByteArray &firstRecords, const QByteArray &records)
{
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const bool made = fd < 0 && errno == ENOENT;
    if (made)
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray bytes = made ? firstRecords + records : records;
    const off_t end = ::lseek(fd, 0, SEEK_END);
    bool written = end >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                   && ::fdatasync(fd) == 0;
    // A record cut short by a full disk would hide every later one.
    if (!written && end >= 0 && ::ftruncate(fd, end) == 0)
        ::fdatasync(fd);
    ::close(fd);
    if (made && !written)
        ::unlink(name.constData());
    if (made)
        written = syncFolder(HistoryJournal::folder()) && written;
    return written;
}

bool cutAt(const QString &path, qint64 size)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool cut = ::ftruncate(fd, size) == 0 && ::fdatasync(fd) == 0;
    ::close(fd);
    return cut;
}

QString newIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

HistoryJournal::HistoryJournal(const QString &historyPath)
    : m_identity(newIdentity())
{
    if (historyPath.isEmpty())
        return;
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(historyPath), QCryptographicHash::Md5).toHex();
    const QString base = folder() + QLatin1Char('/') + QString::fromLatin1(key);
    m_filePath = base + QStringLiteral(".keptchanges");
    m_earlierPath = base + QStringLiteral(".journal");
}

QString HistoryJournal::folder()
{
    // QSettings keeps the user's native settings in this very location.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/Tovanix/history");
}

HistoryJournal::Contents HistoryJournal::adopt()
{
    if (m_filePath.isEmpty())
        return Contents();
    // The earlier version's journal alone becomes this one: read once, and
    // never again by that version.
    if (!QFile::exists(m_filePath) && QFile::exists(m_earlierPath) && QFile::rename(m_earlierPath, m_filePath))
        syncFolder(folder());
    bool opened = false;
    const QByteArray data = readJournalFile(m_filePath, opened);
    if (!opened)
        return Contents();
    const Reading reading = readJournal(data);
    if (!reading.readable) {
        setAsideUnreadable(m_filePath);
        return Contents();
    }
    dropTakenEarlier(reading.takenJournals);
    // Cut off what a kill left half written, so that a later append is read.
    if (reading.end < data.size() && !cutAt(m_filePath, reading.end))
        qWarning() << "the cut record at the end of" << m_filePath << "cannot be cut off";
    if (reading.contents.changes.isEmpty()) {
        remove();
        return Contents();
    }
    if (!reading.contents.identity.isEmpty())
        m_identity = reading.contents.identity;
    else if (!appendRecord(record(JournalIdentity, m_identity)))
        qWarning() << "the kept history changes in" << m_filePath << "cannot be given an identity";
    return reading.contents;
}

HistoryJournal::Contents HistoryJournal::readEarlier()
{
    bool opened = false;
    const QByteArray data = readJournalFile(m_earlierPath, opened);
    if (!opened)
        return Contents();
    const Reading reading = readJournal(data);
    if (!reading.readable) {
        setAsideUnreadable(m_earlierPath);
        return Contents();
    }
    if (reading.contents.changes.isEmpty()) {
        removeFile(m_earlierPath);
        return Contents();
    }
    m_earlierDigest = digestOf(data);
    return reading.contents;
}

// One record: a kill leaves all of it or none, and its digest tells the next
// start that the earlier journal, if still there, was taken.
bool HistoryJournal::takeEarlier(const Contents &earlier)
{
    if (!flush(framed(record(TakenJournal, m_earlierDigest, earlier.changes, earlier.writtenRows,
                             earlier.restoredRows, earlier.namedRemovals))))
        return false;
    removeFile(m_earlierPath);
    return true;
}

void HistoryJournal::dropTakenEarlier(const QSet<QByteArray> &taken)
{
    bool opened = false;
    const QByteArray data = taken.isEmpty() ? QByteArray() : readJournalFile(m_earlierPath, opened);
    if (opened && taken.contains(digestOf(data)))
        removeFile(m_earlierPath);
}

bool HistoryJournal::append(qint64 sequence, const QByteArray &change)
{
    return appendRecord(record(NumberedChange, sequence, change));
}

bool HistoryJournal::markWritten(qint64 sequence, const QHash<qint64, qint64> &rows)
{
    return appendRecord(record(WrittenThrough, sequence, rows));
}

bool HistoryJournal::markRestored(qint64 sequence, const QSet<qint64> &rows)
{
    return appendRecord(record(RestoredRows, sequence, rows));
}

bool HistoryJournal::markNamedRemoval(qint64 sequence, const QList<HistoryRowName> &rows)
{
    return appendRecord(record(NamedRemoval, sequence, rows));
}

bool HistoryJournal::retry()
{
    return isDurable() || flush(QByteArray());
}

bool HistoryJournal::setAside(const QList<QByteArray> &changes)
{
    QByteArray records;
    for (const QByteArray &change : changes)
        records += framed(record(CountedChange, change));
    const bool kept = ensurePrivateFolder(folder()) && appendDurably(asidePath(), QByteArray(), records);
    if (kept)
        qWarning() << changes.size() << "kept history changes belong to no history at hand; set aside in"
                   << asidePath();
    return kept;
}

void HistoryJournal::setAsideUnreadable(const QString &path)
{
    const QString aside = renameToFreeName(
        path, path + QStringLiteral(".unreadable-")
                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    if (aside.isEmpty()) {
        qWarning() << "the kept history changes in" << path << "cannot be read by this version nor set aside";
        m_leftUnreadable = m_leftUnreadable || path == m_filePath;
        return;
    }
    syncFolder(folder());
    qWarning() << "the kept history changes in" << path << "cannot be read by this version; kept as" << aside;
    if (path == m_filePath) {
        m_identity = newIdentity();
        m_pending.clear();
    }
}

void HistoryJournal::remove()
{
    m_identity = newIdentity();
    m_pending.clear();
    if (!m_filePath.isEmpty() && !m_leftUnreadable && QFile::exists(m_filePath))
        removeFile(m_filePath);
}

// Said once, when the journal first fails to take a record.
bool HistoryJournal::appendRecord(const QByteArray &bytes)
{
    const bool wasDurable = isDurable();
    m_pending += framed(bytes);
    if (flush(QByteArray()))
        return true;
    if (wasDurable)
        qWarning() << "a history change cannot be kept in" << m_filePath;
    return false;
}

bool HistoryJournal::flush(const QByteArray &frames)
{
    const bool written = !m_filePath.isEmpty() && !m_leftUnreadable && ensurePrivateFolder(folder())
                         && appendDurably(m_filePath, framed(record(JournalIdentity, m_identity)), m_pending + frames);
    if (written)
        m_pending.clear();
    return written;
}
