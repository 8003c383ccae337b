/*
 * Keeps one started process in a single-line file, "pid starttime note", and checks it against
 * /proc so that a reused pid is not taken for the recorded process. The constructors set path only
 * when the folder can be made private. Every method treats an empty path as no record: save and
 * load fail, and clear does nothing. save must run while the process lives, because that is when
 * its start time is read.
 */
#include "platform/processrecord.h"

#include "platform/privatefolder.h"

#include <QFile>
#include <QSaveFile>

namespace {

// Fields of /proc/<pid>/stat after the command name, which may hold blanks.
// Index 0 is the state, 19 the start time in clock ticks since boot.
constexpr int stateField = 0;
constexpr int startTimeField = 19;

QByteArray readProcFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

ProcessRecord::ProcessRecord(const QString &fileName)
    : ProcessRecord(fileName, privateRuntimeFolderLocation())
{
}

ProcessRecord::ProcessRecord(const QString &fileName, const QString &folder)
{
    if (ensurePrivateFolder(folder))
        path = folder + QLatin1Char('/') + fileName;
}

bool ProcessRecord::save(qint64 pid, const QByteArray &note) const
{
    const QList<QByteArray> fields = statFieldsOf(pid);
    // A pid whose stat cannot be read, or has too few fields, is refused, so a record is never
    // written without a start time.
    if (path.isEmpty() || fields.size() <= startTimeField)
        return false;
    // QSaveFile writes to a temporary and renames it on commit, so a reader never sees a
    // half-written line.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QByteArray::number(pid) + ' ' + fields.at(startTimeField) + ' ' + note + '\n');
    return file.commit();
}

void ProcessRecord::clear() const
{
    if (!path.isEmpty())
        QFile::remove(path);
}

ProcessRecord::Entry ProcessRecord::load() const
{
    QFile file(path);
    Entry entry;
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return entry;
    // Splitting on single blanks and rejoining the rest keeps a note's inner blanks as written;
    // only the ends of the line are trimmed.
    const QList<QByteArray> parts = file.readLine(4096).trimmed().split(' ');
    if (parts.size() < 2)
        return entry;
    bool ok = false;
    entry.pid = parts.at(0).toLongLong(&ok);
    if (!ok || entry.pid <= 0)
        return Entry();
    entry.startTime = parts.at(1);
    entry.note = parts.mid(2).join(' ');
    return entry;
}

qint64 ProcessRecord::livePid() const
{
    const Entry entry = load();
    if (entry.pid == 0 || !isRunning(entry.pid))
        return 0;
    const QList<QByteArray> fields = statFieldsOf(entry.pid);
    // If the pid now belongs to another process, its start time differs and the result is 0.
    return fields.value(startTimeField) == entry.startTime ? entry.pid : 0;
}

QByteArray ProcessRecord::note() const
{
    return load().note;
}

QList<QByteArray> ProcessRecord::statFieldsOf(qint64 pid)
{
    const QByteArray stat = readProcFile(pid, "stat");
    const int nameEnd = stat.lastIndexOf(')');
    if (nameEnd < 0)
        return {};
    // nameEnd + 2 skips the ") " after the command name, so index 0 is the state.
    return stat.mid(nameEnd + 2).trimmed().split(' ');
}

bool ProcessRecord::isRunning(qint64 pid)
{
    const QByteArray state = statFieldsOf(pid).value(stateField);
    return !state.isEmpty() && state != "Z" && state != "X";
}

QStringList ProcessRecord::commandLineOf(qint64 pid)
{
    QStringList arguments;
    const QByteArray raw = readProcFile(pid, "cmdline");
    for (const QByteArray &argument : raw.split('\0'))
        arguments << QFile::decodeName(argument);
    // cmdline ends each argument with a NUL, so "a\0b\0" splits into a, b and an empty last piece,
    // which is dropped.
    if (!arguments.isEmpty() && raw.endsWith('\0'))
        arguments.removeLast();
    return arguments;
}
