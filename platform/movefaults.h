#pragma once

// Errors the file moves report in place of the system calls they stand for,
// so that tests can show what a machine lacks: a file system without
// no-replace renames or hard links (exFAT through FUSE), another file system
// behind the target, a full disk. 0 lets the real call run.
struct MoveFaults
{
    int noReplaceRename = 0; // renameat2(RENAME_NOREPLACE)
    int hardLink = 0;        // link()
    int copyWrite = 0;       // each write of a copy
    // Renames and links from one folder into another report EXDEV.
    bool otherFileSystem = false;
};

void setMoveFaults(const MoveFaults &faults);
MoveFaults moveFaults();
