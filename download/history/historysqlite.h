#pragma once

class QSqlDatabase;
class QSqlError;

// What the parts of the history's thread share about SQLite: how long a
// statement waits for another program's lock, and which troubles pass.
namespace HistorySqlite {

// A statement that meets another program's lock gives up this soon, and the
// change is kept for later; the window's own statements sooner still.
constexpr int busyTimeoutMs = 200;
constexpr int statementBusyTimeoutMs = 50;
// Kept changes and a held-up load are tried again this often.
constexpr unsigned long retryPauseMs = 500;

// SQLite's own verdict on a file that is no history: not a database at all,
// or a damaged one.
bool isUnreadableDatabase(const QSqlError &error);
// A trouble that goes by itself or by the user's hand: another program's
// lock, a read-only file, a disk error, a full disk, a journal that cannot
// be made.
bool isPassingTrouble(const QSqlError &error);
// 1 when the file holds dldata, 0 when not.
QSqlError countHistoryTables(QSqlDatabase &db, int &tables);
// The rows of a history are read as it stands whatever keeps it from
// taking a write: another program holding it, a read-only file, a full disk.
bool isReadableAsItStands(QSqlDatabase &db, const QSqlError &trouble);

} // namespace HistorySqlite
