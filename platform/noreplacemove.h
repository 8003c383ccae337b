#pragma once

#include <QString>

// Moves a file to a name that must still be free: whatever stands at the
// target (a file, a folder, a link, even a dangling one) is never replaced
// and never followed. Within one file system this is a rename; across file
// systems the file is copied under a temporary name beside the target
// (StagedCopy) and renamed once whole, and the source is removed only after
// that, so a kill at any moment leaves the whole file or nothing at the target.
// False, with the source left as it was, when the target is taken or the
// move fails; error then holds the cause (an errno, EEXIST when taken).
bool moveWithoutReplacing(const QString &from, const QString &to, int *error = nullptr);

// The same within one file system: EXDEV when the two lie on different ones.
bool renameWithoutReplacing(const QString &from, const QString &to, int *error = nullptr);

// Renames path to the first free name of name, name-2, name-3 ... within one
// file system: a name that is taken, even a moment ago, is never replaced.
// The name taken; empty when the rename fails.
QString renameToFreeName(const QString &path, const QString &name);

// True when anything stands at path: a file, a folder, or a link, even one
// whose target is gone (which QFileInfo::exists() does not see).
bool pathIsTaken(const QString &path);
