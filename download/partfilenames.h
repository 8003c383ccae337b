#pragma once

#include <QString>

// Names of the files of a multi-part download. The downloader's output
// template and the join derive the part names from the working path in the
// same way, so both must come from here.
class PartFileNames
{
public:
    // The downloader's "-o" template, relative to the working file's folder:
    // part n lands at partPath(workPath, n).
    static QString downloaderTemplate(const QString &workPath);
    // Part number (from 1) as the downloader wrote it.
    static QString partPath(const QString &workPath, int number);
    // The copy of part index (from 0) that the concat list names.
    static QString segmentName(int index, const QString &ext);
    // Where part number (from 1) is kept beside the joined file at outputPath.
    static QString keptPartPath(const QString &outputPath, const QString &ext, int number);

private:
    static QString suffixOf(const QString &workPath);
    static QString partBase(const QString &workPath);
    static QString numberedName(const QString &base, const QString &number, const QString &ext);
};
