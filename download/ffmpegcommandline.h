#pragma once

#include <QString>
#include <QStringList>

// Argument lists of the download core's ffmpeg jobs: the merge of a video
// with its separately fetched audio (which is also the container
// conversion), the join of downloaded parts through a concat list and the
// remux of a stream into the container its name says.
class FfmpegCommandLine
{
public:
    struct MergeRequest
    {
        QString videoPath;
        QString audioPath;      // empty when no separate audio was fetched
        QString convertFormat;  // "mp4", "mp3" or empty
        bool support360VR = false;
        bool fromInfoJson = false;
        bool optimizingAudio = false;
    };

    struct MergePlan
    {
        QStringList arguments;  // complete, the temporary output last
        QString tempOutput;     // beside the video, "_tmp." and the extension
        // Extension the final output path must take; empty keeps the path.
        QString finalExtension;
    };

    static MergePlan merge(const MergeRequest &request);
    // The extension the merge's output takes in place of the video's own
    // (a conversion, or Matroska for 360 video); empty when it keeps it.
    static QString finalExtension(const MergeRequest &request);
    static QStringList join(const QString &listFile, const QString &output);
    // Every stream of the video copied into the container of extension, as
    // the downloader mends an HLS download; the output is named as a merge's.
    static MergePlan remux(const QString &videoPath, const QString &extension);

private:
    static QString extensionAfterLastDot(const QString &path);
    // Beside the video, "_tmp." and the extension.
    static QString tempOutputPath(const QString &videoPath, const QString &extension);
    static QStringList copyCodecArguments(const MergeRequest &request, const QString &outputExtension);
};
