/*
 * Parses the stream lines that ffmpeg prints for its first input into Track records in file order,
 * and answers questions about them by kind with covers kept apart. mapArguments turns a chosen
 * list back into ffmpeg map and codec arguments.
 */
#include "toolkit/mediatracks.h"

#include <QRegularExpression>

namespace {
// Any other kind word, such as Data, becomes Other.
MediaTracks::Kind kindOf(const QString &word)
{
    using Kind = MediaTracks::Kind;
    if (word == QLatin1String("Video"))
        return Kind::Video;
    if (word == QLatin1String("Audio"))
        return Kind::Audio;
    if (word == QLatin1String("Subtitle"))
        return Kind::Subtitle;
    if (word == QLatin1String("Attachment"))
        return Kind::Attachment;
    return Kind::Other;
}
} // namespace

MediaTracks MediaTracks::read(const QString &probeOutput)
{
    // "Stream #0:1[0x2](eng): Audio: aac (LC), 44100 Hz, ..."; later inputs
    // and the output description use other numbers.
    static const QRegularExpression stream("^[ \\t]*Stream #0:(\\d+)[^:]*: (\\w+): ([^ ,]+)(.*)$");
    MediaTracks found;
    // Splitting on both CR and LF, with empty pieces skipped, handles CRLF output.
    for (const QString &text : probeOutput.split(QRegularExpression("[\\r\\n]"), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch line = stream.match(text);
        if (!line.hasMatch())
            continue;
        Track track;
        // Group 1 is the stream number, group 2 the kind word, and group 3 the codec up to a space
        // or comma; the rest is searched for the cover mark.
        track.index = line.captured(1).toInt();
        track.kind = kindOf(line.captured(2));
        track.codec = line.captured(3);
        track.cover = line.captured(4).contains(QLatin1String("(attached pic)"));
        found.tracks.append(track);
    }
    return found;
}

bool MediaTracks::isTextSubtitle(const QString &codec)
{
    // The codec name must match exactly, case included.
    static const QStringList text{"subrip", "srt", "ass", "ssa", "webvtt", "mov_text", "text"};
    return text.contains(codec);
}

bool MediaTracks::matroskaHolds(const QString &codec)
{
    static const QStringList held{"subrip", "ass", "ssa", "webvtt", "dvd_subtitle", "hdmv_pgs_subtitle",
                                  "dvb_subtitle"};
    return held.contains(codec);
}

MediaTracks::Track MediaTracks::first(Kind kind) const
{
    const QList<Track> ofKind = all(kind);
    // A default Track has index -1, which callers test to mean none.
    return ofKind.isEmpty() ? Track() : ofKind.first();
}

QList<MediaTracks::Track> MediaTracks::all(Kind kind) const
{
    QList<Track> ofKind;
    for (const Track &track : tracks) {
        if (track.kind == kind && !track.cover)
            ofKind.append(track);
    }
    return ofKind;
}

QList<MediaTracks::Track> MediaTracks::covers() const
{
    QList<Track> found;
    for (const Track &track : tracks) {
        if (track.cover)
            found.append(track);
    }
    return found;
}

QStringList MediaTracks::mapArguments(const QList<Choice> &choices, const QString &defaultCodec)
{
    QStringList maps;
    QStringList codecs;
    if (!defaultCodec.isEmpty())
        codecs << QStringLiteral("-c") << defaultCodec;
    // The output index counts choices, so choosing tracks 3 and 1 with "copy" on the second gives
    // "-map 0:3 -map 0:1 -c:1 copy".
    for (int output = 0; output < choices.size(); ++output) {
        const Choice &choice = choices[output];
        maps << QStringLiteral("-map") << QStringLiteral("0:") + QString::number(choice.track.index);
        if (!choice.codec.isEmpty())
            codecs << QStringLiteral("-c:") + QString::number(output) << choice.codec;
    }
    // Every codec option comes after all the maps, and a per-stream "-c:N" follows the general
    // "-c", so it overrides it for that stream.
    return maps + codecs;
}
