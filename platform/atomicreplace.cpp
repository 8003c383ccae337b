#include "platform/atomicreplace.h"

#include <QFile>

#include <cstdio>

bool replaceFileAtomically(const QString &source, const QString &target)
{
    // rename(2) replaces an existing target atomically; QFile::rename refuses to.
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}
