#pragma once

#include <QString>
#include <QStringList>

// What ffprobe and ffmpeg say of a file a tool page wrote: its tracks, and
// where a stream shows as a player decodes it.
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

    // All that program prints, standard output and error together.
    static QString run(const QString &program, const QStringList &arguments);
};
