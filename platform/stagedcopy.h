#pragma once

#include <QString>

#include <atomic>

// A copy of a file into another folder (another file system) under a hidden
// temporary name, "." + the source's name + "." + a token + ".part", written
// whole and synced before anyone renames it to its real name. A copy cut
// short by a kill is only ever such a temporary; the next copy of the same
// source into the folder removes it first.
class StagedCopy
{
public:
    StagedCopy(const QString &source, const QString &folder);

    // Blocking; runs on any thread. False, with no temporary left, when the
    // copy fails or cancelled turns true; error() then says why (ECANCELED).
    bool run(const std::atomic<bool> *cancelled = nullptr);
    // Removes the temporary, once it is of no more use.
    void discard() const;

    QString path() const { return m_path; }
    int error() const { return m_error; }

    // Whether name (a file name) has the form of a temporary of a copy.
    static bool isTemporaryName(const QString &name);

private:
    bool openTarget(int *target);
    bool copyContents(int source, int target, const std::atomic<bool> *cancelled);
    void removeLeftovers() const;
    QString temporaryPrefix() const;

    QString m_source;
    QString m_folder;
    QString m_path;
    int m_error = 0;
};
