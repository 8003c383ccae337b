#pragma once

#include <QString>

// Moves source to target in one step: a reader of target sees either the old
// file or the new one, never a missing or half-written file, and a program
// still running from the old file keeps running. Both paths must lie on one
// file system. False (source untouched) when the move fails.
bool replaceFileAtomically(const QString &source, const QString &target);
