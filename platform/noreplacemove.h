#pragma once

#include <QString>

// Moves a file to a name that must still be free: whatever stands at the
// target (a file, a folder, a link, even a dangling one) is never replaced
// and never followed. Within one file system this is one atomic rename;
// across file systems the copy is made into a newly created file that no link
// can redirect, and the source is removed only once the copy is complete.
// False, with the source left as it was, when the target is taken or the
// move fails.
bool moveWithoutReplacing(const QString &from, const QString &to);

// True when anything stands at path: a file, a folder, or a link, even one
// whose target is gone (which QFileInfo::exists() does not see).
bool pathIsTaken(const QString &path);
