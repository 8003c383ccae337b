/*
 * Implements the file helpers for tests. The two waits poll a file's state against a timeout. The
 * others read and write whole files, make executable scripts and toggle write access, with a
 * separate path for root.
 */
#include "tests/support/testfiles.h"

#include "tests/support/poll.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>

bool TestFiles::waitForFile(const QString &path, int timeoutMs, qint64 minimumSize)
{
    return Poll::until(timeoutMs, [&] {
        const QFileInfo info(path);
        return info.exists() && info.size() >= minimumSize;
    });
}

bool TestFiles::waitForFileGone(const QString &path, int timeoutMs)
{
    return Poll::until(timeoutMs, [&] { return !QFileInfo::exists(path); });
}

QByteArray TestFiles::read(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives an empty array, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool TestFiles::write(const QString &path, const QByteArray &data)
{
    QFile file(path);
    // False when opening fails or fewer bytes than data.size() are written. Empty data leaves an
    // empty file and returns true.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

bool TestFiles::writeScript(const QString &path, const QByteArray &body)
{
    // The default shell line is added only when the body has none of its own, so a body may choose
    // its interpreter.
    const QByteArray text = body.startsWith("#!") ? body : "#!/bin/sh\n" + body;
    return write(path, text)
           && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup);
}

bool TestFiles::setReadOnly(const QString &path, bool readOnly)
{
    // QProcess::execute returns -2 when chattr cannot start and -1 when it crashes, so only a
    // clean exit counts as success.
    if (::geteuid() == 0)
        return QProcess::execute("chattr", {readOnly ? "+i" : "-i", path}) == 0;
    // Group and other bits are cleared both ways: making a file writable again gives 0600, not its
    // earlier mode.
    return QFile::setPermissions(path, readOnly ? QFile::ReadOwner : QFile::ReadOwner | QFile::WriteOwner);
}
