/*
 * Builds every file name of a multi-part download from one working path. The downloader template
 * and partPath both run through partBase and numberedName, so part n named by the template is the
 * same file partPath(workPath, n) returns. For example, "/a/clip.mp4" gives the base "/a/clip",
 * and part 2 is "/a/clip_part2.mp4".
 */
#include "download/partfilenames.h"

#include "download/downloaderoutput.h"

#include <QFileInfo>

QString PartFileNames::downloaderTemplate(const QString &workPath)
{
    // Only the file name is kept because the template is relative to the working file's folder;
    // the base and suffix go through DownloaderOutput::literal, while the index stays a bare
    // template field.
    const QString base = QFileInfo(partBase(workPath)).fileName();
    return numberedName(DownloaderOutput::literal(base), "%(playlist_index)d",
                        DownloaderOutput::literal(suffixOf(workPath)));
}

QString PartFileNames::partPath(const QString &workPath, int number)
{
    return numberedName(partBase(workPath), QString::number(number), suffixOf(workPath));
}

QString PartFileNames::segmentName(int index, const QString &ext)
{
    return "segment_" + QString::number(index) + "." + ext;
}

QString PartFileNames::keptPartPath(const QString &outputPath, const QString &ext, int number)
{
    QString base = outputPath;
    // Every ".ext" in the path is removed, so "/o/film.mkv" with "mkv" and 1 gives
    // "/o/film_part1.mkv".
    base.remove("." + ext);
    return numberedName(base, QString::number(number), ext);
}

QString PartFileNames::suffixOf(const QString &workPath)
{
    return QFileInfo(workPath).suffix();
}

QString PartFileNames::partBase(const QString &workPath)
{
    // Only the file name loses the suffix text and its dots: a dot in a
    // folder name must not send the parts into another folder.
    const int nameStart = workPath.lastIndexOf('/') + 1;
    QString name = workPath.mid(nameStart);
    const QString suffix = suffixOf(workPath);
    if (!suffix.isEmpty())
        name.remove(suffix);
    name.remove('.');
    return workPath.left(nameStart) + name;
}

QString PartFileNames::numberedName(const QString &base, const QString &number, const QString &ext)
{
    return base + "_part" + number + "." + ext;
}
