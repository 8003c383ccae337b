#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Every stream that "ffmpeg -i" listed for its first input, in file order,
// covers (attached pictures) marked as such; and the "-map" arguments that
// keep a choice of them.
class MediaTracks
{
public:
    enum class Kind { Video, Audio, Subtitle, Attachment, Other };

    struct Track
    {
        int index = -1;   // in the file
        Kind kind = Kind::Other;
        QString codec;    // "h264", "subrip", "hdmv_pgs_subtitle"
        bool cover = false;   // an attached picture
    };

    // A track to write, and the codec it is written with ("copy", "mov_text");
    // empty: the job's own codec options decide.
    struct Choice
    {
        Track track;
        QString codec;
    };

    static MediaTracks read(const QString &probeOutput);
    // True for subtitles held as text ("subrip", "ass", "mov_text"), which
    // ffmpeg can re-encode; false for pictures ("dvd_subtitle").
    static bool isTextSubtitle(const QString &codec);
    // True for the subtitle codecs a Matroska file holds as they are.
    static bool matroskaHolds(const QString &codec);

    // The first track of that kind that is not a cover; an index of -1
    // when there is none.
    Track first(Kind kind) const;
    // Every track of that kind but the covers.
    QList<Track> all(Kind kind) const;
    QList<Track> covers() const;

    // "-map 0:<index>" for each choice in order, then "-c" and the
    // default codec when one is given, then "-c:<output index>" and its
    // codec for the choices that name one (ffmpeg takes the last match).
    static QStringList mapArguments(const QList<Choice> &choices, const QString &defaultCodec = QString());

    QList<Track> tracks;
};
