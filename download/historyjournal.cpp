#include "download/historyjournal.h"

#include "platform/privatefolder.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <unistd.h>

namespace {

enum RecordKind : quint8 { KeptChange = 1, WrittenMark = 2 };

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

QList<QByteArray> readRecords(const QByteArray &data)
{
    QList<QByteArray> records;
    const int header = int(sizeof(quint32) + sizeof(quint16));
    int at = 0;
    while (data.size() - at >= header) {
        QDataStream in(data.mid(at, header));
        quint32 size = 0;
        quint16 checksum = 0;
        in >> size >> checksum;
        if (size > quint32(data.size() - at - header))
            break;
        const QByteArray record = data.mid(at + header, int(size));
        if (qChecksum(record.constData(), uint(record.size())) != checksum)
            break;
        records << record;
        at += header + int(size);
    }
    return records;
}

QByteArray keptChangeRecord(const QByteArray &change)
{
    QByteArray record;
    QDataStream out(&record, QIODevice::WriteOnly);
    out << quint8(KeptChange) << change;
    return record;
}

} // namespace

HistoryJournal::HistoryJournal(const QString &historyPath)
{
    if (historyPath.isEmpty())
        return;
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
    QList<QByteArray> changes;
    qint64 written = 0;
    for (const QByteArray &record : readRecords(file.readAll())) {
        QDataStream in(record);
        quint8 kind = 0;
        in >> kind;
        if (kind == KeptChange) {
            QByteArray change;
            in >> change;
            changes << change;
        } else if (kind == WrittenMark) {
            QHash<qint64, qint64> rows;
            in >> written >> rows;
            contents.writtenRows.insert(rows);
        }
    }
    file.close();
    contents.changes = changes.mid(int(std::min<qint64>(written, changes.size())));
    if (contents.changes.isEmpty()) {
        remove();
        return Contents();
    }

    QSaveFile rewritten(m_filePath);
    if (!rewritten.open(QIODevice::WriteOnly)) {
        qWarning() << "the kept history changes in" << m_filePath << "cannot be rewritten:" << rewritten.errorString();
        return contents;
    }
    QByteArray mark;
    QDataStream(&mark, QIODevice::WriteOnly) << quint8(WrittenMark) << qint64(0) << contents.writtenRows;
    rewritten.write(framed(mark));
    for (const QByteArray &change : qAsConst(contents.changes))
        rewritten.write(framed(keptChangeRecord(change)));
    if (!rewritten.commit())
        qWarning() << "the kept history changes in" << m_filePath << "cannot be rewritten:" << rewritten.errorString();
    m_appended = contents.changes.size();
    m_written = 0;
    return contents;
}

bool HistoryJournal::append(const QByteArray &change)
{
    if (!appendRecord(keptChangeRecord(change)))
        return false;
    ++m_appended;
    return true;
}

void HistoryJournal::markWritten(int count, const QHash<qint64, qint64> &rows)
{
    m_written = std::min(m_written + count, m_appended);
    QByteArray mark;
    QDataStream(&mark, QIODevice::WriteOnly) << quint8(WrittenMark) << m_written << rows;
    appendRecord(mark);
}

void HistoryJournal::remove()
{
    if (!m_filePath.isEmpty() && QFile::exists(m_filePath) && !QFile::remove(m_filePath))
        qWarning() << "the written history changes in" << m_filePath << "cannot be removed";
    m_appended = 0;
    m_written = 0;
}

// Appended and synced: once this returns true, the record outlives a kill
// and a power cut.
bool HistoryJournal::appendRecord(const QByteArray &record)
{
    if (m_filePath.isEmpty() || !ensurePrivateFolder(folder()))
        return false;
    const int fd = ::open(QFile::encodeName(m_filePath).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const QByteArray frame = framed(record);
    const off_t end = ::lseek(fd, 0, SEEK_END);
    const bool written = ::write(fd, frame.constData(), size_t(frame.size())) == frame.size() && ::fdatasync(fd) == 0;
    // A record cut short by a full disk would hide every later one.
    if (!written && end >= 0 && ::ftruncate(fd, end) == 0)
        ::fdatasync(fd);
    ::close(fd);
    if (!written)
        qWarning() << "a history change cannot be kept in" << m_filePath;
    return written;
}
