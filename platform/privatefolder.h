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

// The per-user folder for locks and process records: the private folder
// "Tovanix/runtime" beside the settings file. Every start that shares the
// settings (and so the download history) finds the same folder, whatever
// its session gives it (XDG_RUNTIME_DIR comes and goes with su, ssh and
// launchers). Empty when it cannot be made private.
QString privateRuntimeFolder();

// Where privateRuntimeFolder() belongs, whether or not it can be used there.
QString privateRuntimeFolderLocation();
