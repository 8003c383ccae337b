#pragma once

#include <QString>
#include <QStringList>

// Argument lists of the download core's ffmpeg jobs: the merge of a video
// with its separately fetched audio (which is also the container
// conversion) and the join of downloaded parts through a concat list.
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

private:
    static QString extensionAfterLastDot(const QString &path);
    static QStringList copyCodecArguments(const MergeRequest &request, const QString &outputExtension);
};
