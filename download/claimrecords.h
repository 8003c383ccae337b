#pragma once

#include <QString>
#include <QStringList>

// What the program writes down about the hidden files its jobs write
// (OutputClaim), so that one a stop cut short (a crash, a kill, a logout) is
// removed later, and only one the program created: a record per file in the
// private folder's "claims" folder, made once the file was created
// exclusively and removed once the file has its name or is gone. A file
// held in this run is never a leftover; the tools of an earlier run ended
// with it, and a second run is refused by the single-instance lock.
class ClaimRecords
{
public:
    // Holds path for this run and records it; false when the record could
    // not be written (the file is still held).
    static bool add(const QString &path);
    // Forgets path: its record goes and this run no longer holds it.
    static void remove(const QString &path);
    // True while a claim of this run holds path.
    static bool isHeld(const QString &path);

    // Removes the files recorded by earlier runs and their records; only
    // those inside folder when it is not empty. Returns the files removed.
    static QStringList removeLeftovers(const QString &folder = QString());

    // The records' folder; empty when the private folder is unusable.
    static QString recordFolder();
};
