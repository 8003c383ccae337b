/*
 * Breaks the sandbox's settings store in one of three ways when it is built, and puts it back in
 * repair(), which the destructor calls only while the store is still broken. FileIsAFolder moves
 * the settings file into an aside folder and makes a folder of the same name in its place.
 * FolderIsAFile moves the whole store folder aside and writes a plain file where the folder was.
 * DiskFull lowers the process's file size limit and ignores SIGXFSZ, keeping the old limit and
 * handler so liftSizeLimit() can restore them.
 */
#include "tests/wallpaper/brokensettingsstore.h"

#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QString storeFolder()
{
    return TestSandbox::configHome() + QStringLiteral("/Tovanix");
}

QString asideFolder()
{
    return TestSandbox::configHome() + QStringLiteral("/Tovanix-aside");
}

QString asideFile()
{
    return asideFolder() + QStringLiteral("/Pomarel.conf");
}
}

BrokenSettingsStore::BrokenSettingsStore(Breakage breakage)
    : m_breakage(breakage)
{
    m_broken = breakStore();
}

BrokenSettingsStore::~BrokenSettingsStore()
{
    if (m_broken)
        repair();
}

QString BrokenSettingsStore::storeFile()
{
    return storeFolder() + QStringLiteral("/Pomarel.conf");
}

// The result is the whole && chain; it stops at the first step that fails, and steps done before
// it stay done.
bool BrokenSettingsStore::breakStore()
{
    switch (m_breakage) {
    case FileIsAFolder:
        return QDir().mkpath(asideFolder()) && QFile::rename(storeFile(), asideFile())
            && QDir().mkdir(storeFile());
    case FolderIsAFile:
        return QDir().rename(storeFolder(), asideFolder()) && TestFiles::write(storeFolder(), "a file");
    case DiskFull:
        // A file size limit fails every write past its first byte, as a
        // full disk does; the signal it raises is ignored meanwhile.
        if (getrlimit(RLIMIT_FSIZE, &m_sizeLimit) != 0)
            return false;
        m_sizeSignal = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit drops to one byte; the hard limit stays as it was, so the saved soft
        // limit can be raised back without privilege.
        rlimit limit = m_sizeLimit;
        limit.rlim_cur = 1;
        m_sizeLimited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        return m_sizeLimited;
    }
    return false;
}

void BrokenSettingsStore::liftSizeLimit()
{
    // Only DiskFull saved a limit and handler, so the other breakages return here.
    if (!m_sizeLimited)
        return;
    setrlimit(RLIMIT_FSIZE, &m_sizeLimit);
    std::signal(SIGXFSZ, m_sizeSignal);
    m_sizeLimited = false;
}

bool BrokenSettingsStore::repair()
{
    // Cleared before any step, so the destructor never runs repair a second time, even when this
    // one fails.
    m_broken = false;
    liftSizeLimit();
    bool repaired = true;
    if (m_breakage == FileIsAFolder)
        repaired = QDir().rmdir(storeFile()) && QFile::rename(asideFile(), storeFile()) && QDir().rmdir(asideFolder());
    else if (m_breakage == FolderIsAFile)
        repaired = QFile::remove(storeFolder()) && QDir().rename(asideFolder(), storeFolder());
    QFile file(storeFile());
    // The file's time as found, less 60 seconds; a file last changed at t ends up with time t − 60
    // s.
    const QDateTime changed = QFileInfo(file).lastModified().addSecs(-60);
    return repaired && file.open(QIODevice::ReadWrite) && file.setFileTime(changed, QFileDevice::FileModificationTime);
}
