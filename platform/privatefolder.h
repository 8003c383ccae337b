#pragma once

#include <QString>

// Makes path a folder that only the current user can use: created with mode
// 0700 when missing (parents included), else checked to be a real folder (not
// a link) owned by this user, with group and other access removed. False when
// that cannot be ensured; nothing is logged, so the log itself may use it.
bool ensurePrivateFolder(const QString &path);

// Creates path with mode 0700 when it is missing (parents as usual); a folder
// that exists is left as it is, whoever made it.
void createPrivateFolderIfMissing(const QString &path);

// Why ensurePrivateFolder(path) refuses path, in words for a person; empty
// when it is usable.
QString privateFolderProblem(const QString &path);

// The per-user folder for locks and process records, found from the user id
// alone, never from the environment: "Tovanix" in the login manager's
// "/run/user/<uid>" when that is a private folder of this user, else the
// private folder "/tmp/Tovanix-<uid>". Every start of the user meets the same
// lock whatever its settings folder or session. Empty when it cannot be made
// private (another user may have taken the name in /tmp first).
QString privateRuntimeFolder();

// Where privateRuntimeFolder() belongs, whether or not it can be used there;
// sessionRoot and sharedRoot stand for "/run/user" and "/tmp".
QString privateRuntimeFolderLocation(const QString &sessionRoot = QStringLiteral("/run/user"),
                                     const QString &sharedRoot = QStringLiteral("/tmp"));
