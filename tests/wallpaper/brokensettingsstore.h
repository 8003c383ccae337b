#pragma once

#include <QString>
#include <csignal>
#include <sys/resource.h>

// Makes the sandbox's settings store fail to be written, in ways that hold
// for root as well, until repair() puts it back as it was.
class BrokenSettingsStore
{
public:
    enum Breakage {
        FileIsAFolder,   // unreadable and unwritable
        FolderIsAFile,   // reads as empty, cannot be created
        DiskFull,        // readable, but no byte more can be written
    };

    explicit BrokenSettingsStore(Breakage breakage);
    ~BrokenSettingsStore();

    bool isBroken() const { return m_broken; }
    // Puts the old file back. Its time is set back a minute, as a file put
    // back from elsewhere has a time this process has not seen.
    bool repair();

    static QString storeFile();

private:
    bool breakStore();
    void liftSizeLimit();

    Breakage m_breakage;
    bool m_broken = false;
    bool m_sizeLimited = false;
    rlimit m_sizeLimit{};
    void (*m_sizeSignal)(int) = SIG_DFL;
};
