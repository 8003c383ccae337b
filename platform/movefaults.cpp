/*
 * Keeps the injected move faults in atomics that any thread may read. Each field is stored and
 * loaded on its own, so a read taken during setMoveFaults() may mix old and new values.
 */
#include "platform/movefaults.h"

#include <atomic>

namespace {

std::atomic<int> noReplaceRenameFault{0};
std::atomic<int> hardLinkFault{0};
std::atomic<int> copyWriteFault{0};
std::atomic<bool> otherFileSystemFault{false};

} // namespace

void setMoveFaults(const MoveFaults &faults)
{
    noReplaceRenameFault = faults.noReplaceRename;
    hardLinkFault = faults.hardLink;
    copyWriteFault = faults.copyWrite;
    otherFileSystemFault = faults.otherFileSystem;
}

MoveFaults moveFaults()
{
    MoveFaults faults;
    faults.noReplaceRename = noReplaceRenameFault;
    faults.hardLink = hardLinkFault;
    faults.copyWrite = copyWriteFault;
    faults.otherFileSystem = otherFileSystemFault;
    return faults;
}
