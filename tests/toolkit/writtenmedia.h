#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What ffprobe and ffmpeg say of a file a tool page wrote: its tracks, where
// a stream shows as a player decodes it, its picture's packets, and whose
// picture it begins with.
class WrittenMedia
{
public:
    // "video, audio eng, subtitle mov_text, attachment": every stream in file
    // order, with its language where it has one and the codec of a subtitle.
    static QString tracksOf(const QString &path);

    // Where one stream ("v:0", "a:0") shows, as a player decodes it (edit lists
    // applied), in seconds from the start of the file.
    struct Shown
    {
        double start = -1;
        double end = -1;
        double seconds() const { return end - start; }
    };
    static Shown shownPart(const QString &path, const QString &stream);

    // The picture's packets in decoding order: what each holds, when it
    // shows (from the start of the file) and whether it is a keyframe.
    struct PicturePackets
    {
        QStringList hashes;
        QList<double> shown;
        QList<bool> keys;
    };
    static PicturePackets picturePackets(const QString &path);

    // True when the written file's first picture is the input's picture at
    // start, not one a frame (at 25 frames a second) before or after.
    static bool startsWithPictureAt(const QString &output, const QString &input, double start);

    // All that program prints, standard output and error together.
    static QString run(const QString &program, const QStringList &arguments);
};
