/*
 * Keeps the pending changes of one history file in an append-only journal of framed records, each
 * a kind byte followed by its values. Every append goes through appendRecord and appendDurably,
 * which make the file with the journal's identity record first and sync data and folder before
 * reporting success. adopt reads the whole file, cuts off a torn tail, and replays the records
 * into changes by sequence, written-row mappings and restored rows. Changes at or below the
 * highest written mark are dropped. When none remain, the file is removed and a fresh identity is
 * taken.
 */
#include "download/historyjournal.h"

#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Kinds 1 and 2 are those of the earlier journal: changes numbered by their
// order, and marks that count them.
enum RecordKind : quint8 {
    CountedChange = 1,
    CountedMark = 2,
    JournalIdentity = 3,
    NumberedChange = 4,
    WrittenThrough = 5,
    RestoredRows = 6
};

// Six bytes: the quint32 length and the quint16 checksum as QDataStream writes them, so a 10-byte
// record takes a 16-byte frame.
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

// The whole records, and where the last of them ends.
QList<QByteArray> readRecords(const QByteArray &data, int &end)
{
    QList<QByteArray> records;
    end = 0;
    // Reading stops at the first short header, oversized length or checksum mismatch, and
    // everything after that point is left out even if it is whole. Example: 40 bytes whose first
    // frame of 16 is good and whose second header claims 30; 30 exceeds 40 - 16 - 6 = 18, so end
    // stays at 16.
    while (data.size() - end >= headerSize) {
        QDataStream in(data.mid(end, headerSize));
        quint32 size = 0;
        quint16 checksum = 0;
        in >> size >> checksum;
        // The loop condition keeps this subtraction non-negative before it is compared unsigned.
        if (size > quint32(data.size() - end - headerSize))
            break;
        const QByteArray record = data.mid(end + headerSize, int(size));
        if (qChecksum(record.constData(), uint(record.size())) != checksum)
            break;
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

// Appended and synced, with firstRecords ahead when the file is made: once
// this returns true, the records outlive a kill and a power cut. A failed
// write leaves the file as it was.
bool appendDurably(const QString &path, const QByteArray &firstRecords, const QByteArray &records)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening without O_CREAT first tells whether the file already existed. Only ENOENT leads to
    // an exclusive create with mode 0600, and only a made file gets firstRecords ahead. Any other
    // open error returns false.
    int fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    const bool made = fd < 0 && errno == ENOENT;
    if (made)
        fd = ::open(name.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray bytes = made ? firstRecords + records : records;
    // The end offset is where a failed or partial write is truncated back to.
    const off_t end = ::lseek(fd, 0, SEEK_END);
    bool written = end >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size()
                   && ::fdatasync(fd) == 0;
    // A record cut short by a full disk would hide every later one.
    if (!written && end >= 0 && ::ftruncate(fd, end) == 0)
        ::fdatasync(fd);
    ::close(fd);
    // A new file whose write failed is unlinked, so the next append makes it again with its
    // identity record ahead.
    if (made && !written)
        ::unlink(name.constData());
    // Only a newly made file needs its folder synced; a failed sync makes the call return false
    // even though the data was written.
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
    // The name is the MD5 hex of the encoded history path, so one history path finds the same
    // journal in every run. An empty path leaves m_filePath empty: adopt returns nothing and every
    // append fails.
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(historyPath), QCryptographicHash::Md5).toHex();
    m_filePath = folder() + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".journal");
}

QString HistoryJournal::folder()
{
    // QSettings keeps the user's native settings in this very location.
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config + QStringLiteral("/Tovanix/history");
}

HistoryJournal::Contents HistoryJournal::adopt()
{
    Contents contents;
    QFile file(m_filePath);
    if (m_filePath.isEmpty() || !file.open(QIODevice::ReadOnly))
        return contents;
    const QByteArray data = file.readAll();
    file.close();
    int end = 0;
    const QList<QByteArray> records = readRecords(data, end);
    // Cut off what a kill left half written, so that a later append is read.
    if (end < data.size() && !cutAt(m_filePath, end))
        qWarning() << "the cut record at the end of" << m_filePath << "cannot be cut off";

    QString identity;
    qint64 counted = 0;
    qint64 writtenThrough = 0;
    for (const QByteArray &bytes : records) {
        QDataStream in(bytes);
        quint8 kind = 0;
        in >> kind;
        qint64 sequence = 0;
        if (kind == JournalIdentity) {
            in >> identity;
        } else if (kind == CountedChange || kind == NumberedChange) {
            QByteArray change;
            if (kind == NumberedChange)
                in >> sequence;
            else
                sequence = ++counted;
            in >> change;
            contents.changes.insert(sequence, change);
        } else if (kind == CountedMark || kind == WrittenThrough) {
            QHash<qint64, qint64> rows;
            in >> sequence >> rows;
            // Only the highest mark decides which changes are written, while the rows of every
            // mark are merged together.
            writtenThrough = std::max(writtenThrough, sequence);
            contents.writtenRows.insert(rows);
        } else if (kind == RestoredRows) {
            QSet<qint64> rows;
            in >> sequence >> rows;
            contents.restoredRows.append({sequence, rows});
        }
    }
    // The map is sorted by sequence, so erasing from the front drops exactly the written ones:
    // changes 1 to 5 with a mark at 3 leave 4 and 5.
    while (!contents.changes.isEmpty() && contents.changes.firstKey() <= writtenThrough)
        contents.changes.erase(contents.changes.begin());
    // With nothing left to write, an empty Contents is returned even if row mappings were read.
    if (contents.changes.isEmpty()) {
        remove();
        return Contents();
    }
    // The stored identity is kept so that the history's record of taken changes still matches; a
    // file without one gets one appended.
    if (!identity.isEmpty())
        m_identity = identity;
    else if (!appendRecord(record(JournalIdentity, m_identity)))
        qWarning() << "the kept history changes in" << m_filePath << "cannot be given an identity";
    return contents;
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

bool HistoryJournal::setAside(const QList<QByteArray> &changes)
{
    QByteArray records;
    for (const QByteArray &change : changes)
        records += framed(record(CountedChange, change));
    // The aside file gets earlier-kind change records and no identity record, and each call
    // appends to what earlier calls left there.
    const bool kept = ensurePrivateFolder(folder()) && appendDurably(asidePath(), QByteArray(), records);
    if (kept)
        qWarning() << changes.size() << "kept history changes belong to no history at hand; set aside in"
                   << asidePath();
    return kept;
}

void HistoryJournal::remove()
{
    // A new identity is taken even when there is no file to remove.
    m_identity = newIdentity();
    if (m_filePath.isEmpty() || !QFile::exists(m_filePath))
        return;
    if (!QFile::remove(m_filePath) || !syncFolder(folder()))
        qWarning() << "the written history changes in" << m_filePath << "cannot be removed";
}

bool HistoryJournal::appendRecord(const QByteArray &bytes)
{
    // The identity record is passed as firstRecords, so it is written only when this append makes
    // the file.
    const bool written = !m_filePath.isEmpty() && ensurePrivateFolder(folder())
                         && appendDurably(m_filePath, framed(record(JournalIdentity, m_identity)), framed(bytes));
    if (!written)
        qWarning() << "a history change cannot be kept in" << m_filePath;
    return written;
}
