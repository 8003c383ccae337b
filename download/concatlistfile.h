#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The list file of ffmpeg's concat demuxer for a join of downloaded parts:
// one "file '<name>' " line per segment, CR LF ended, UTF-8 without a BOM.
// Names are relative, so the segments lie beside the list.
class ConcatListFile
{
public:
    static QByteArray contents(const QStringList &segmentNames);
    // Replaces any file at path; false when it cannot be written.
    static bool write(const QString &path, const QStringList &segmentNames);
};
