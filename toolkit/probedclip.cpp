/*
 * Builds one ProbedClip per input from a single ffmpeg description of several inputs. Readability
 * and length are found by each input's exact name, then stream lines, assigned by their input
 * number, fill in each clip's first picture stream, its first sound stream and every subtitle. A
 * displaymatrix rotation line applies to the readable picture stream line directly above it. The
 * accessors turn the stored text into shown size and aspect, an exact frame rate and a channel
 * count, and matches and subtitlesMatch compare two clips field by field.
 */
#include "toolkit/probedclip.h"

#include "download/ffmpegdurationline.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

bool ProbedClip::hasVideo() const
{
    return videoStream >= 0;
}

bool ProbedClip::hasAudio() const
{
    return audioStream >= 0;
}

QSize ProbedClip::shownSize() const
{
    // Turned by 90 or 270 degrees, a stored 1920x1080 picture shows as 1080x1920.
    return isTurnedAQuarter() ? storedSize.transposed() : storedSize;
}

int ProbedClip::shownSampleAspectWidth() const
{
    // The sample aspect swaps with the size, so a turned 4:3 pixel shows as 3:4.
    return isTurnedAQuarter() ? sampleAspectHeight : sampleAspectWidth;
}

int ProbedClip::shownSampleAspectHeight() const
{
    return isTurnedAQuarter() ? sampleAspectWidth : sampleAspectHeight;
}

QString ProbedClip::exactFrameRate() const
{
    // ffmpeg lists a rate with two decimals; an NTSC rate is a whole rate
    // slowed by 1000/1001.
    const double listed = frameRate.toDouble();
    // A rate without a decimal point, such as "25" or "30000/1001", is kept as listed.
    if (!frameRate.contains(QLatin1Char('.')) || listed <= 0)
        return frameRate;
    // "29.97" gives lround(30.0) = 30, and 30/1.001 = 29.97003 lies within 0.005, so the result is
    // "30000/1001"; "12.5" gives 13, and 12.987 is too far off, so "12.5" stays.
    const long whole = std::lround(listed * 1.001);
    if (std::abs(whole / 1.001 - listed) > 0.005)
        return frameRate;
    return QString::number(whole * 1000) + QStringLiteral("/1001");
}

int ProbedClip::channelCount() const
{
    static const QRegularExpression counted("^(\\d+) channels");
    static const QRegularExpression numbered("^(\\d+)\\.(\\d+)");
    static const QHash<QString, int> named{{"mono", 1}, {"stereo", 2},    {"downmix", 2},   {"quad", 4},
                                           {"cube", 8}, {"hexagonal", 6}, {"octagonal", 8}, {"hexadecagonal", 16}};
    // A layout like "6 channels" gives 6 directly.
    QRegularExpressionMatch match = counted.match(channelLayout);
    if (match.hasMatch())
        return match.captured(1).toInt();
    // "5.1(side)": five full channels and one for the low frequencies.
    match = numbered.match(channelLayout);
    if (match.hasMatch())
        return match.captured(1).toInt() + match.captured(2).toInt();
    // A name like "stereo(legacy)" is looked up without its bracket; an unknown name gives 0.
    return named.value(channelLayout.section(QLatin1Char('('), 0, 0));
}

bool ProbedClip::matches(const ProbedClip &other) const
{
    // Copied packets keep their times in their own time base: another one
    // would play the later clip at another speed.
    return videoStream == other.videoStream && videoCodec == other.videoCodec && frameRate == other.frameRate
           && timeBase == other.timeBase && shownSize() == other.shownSize() && rotation == other.rotation
           && sampleAspectWidth * other.sampleAspectHeight == other.sampleAspectWidth * sampleAspectHeight
           && audioStream == other.audioStream && audioCodec == other.audioCodec && sampleRate == other.sampleRate
           && channelLayout == other.channelLayout;
}

bool ProbedClip::subtitlesMatch(const ProbedClip &other) const
{
    return subtitleStreams == other.subtitleStreams && subtitleCodecs == other.subtitleCodecs;
}

bool ProbedClip::isTurnedAQuarter() const
{
    // Rotation is kept within 0 to 359, so 90 and 270 both count as a quarter turn.
    return rotation % 180 == 90;
}

QList<ProbedClip> ProbedClip::readAll(const QString &probeOutput, const QStringList &inputs)
{
    QList<ProbedClip> clips;
    for (const QString &input : inputs) {
        // An input is known by the line ffmpeg prints with its exact name,
        // and its length read after it, never from what a name holds.
        ProbedClip clip;
        // An input counts as readable when its header line is found, whatever its streams hold.
        clip.readable = FfmpegDurationLine::inputHeaderEnd(probeOutput, input) >= 0;
        const FfmpegDurationLine duration = FfmpegDurationLine::ofInput(probeOutput, input);
        // Without a clock on the duration line, seconds stays empty.
        if (duration.hasClock())
            clip.seconds = QString::number(duration.seconds(), 'f', 3);
        clips.append(clip);
    }
    const int count = clips.size();
    static const QRegularExpression input("^Input #(\\d+),");
    static const QRegularExpression stream("^Stream #(\\d+):(\\d+)[^:]*: (\\w+): (.*)$");
    static const QRegularExpression rotation("^displaymatrix: rotation of (-?\\d+(?:\\.\\d+)?) degrees");
    // The clip whose picture the side data lines under its stream line describe.
    ProbedClip *pictureOwner = nullptr;
    // Lines are trimmed, so the indented Stream and side data lines match from their start.
    for (const QString &rawLine : probeOutput.split(QRegularExpression("[\\r\\n]"))) {
        const QString line = rawLine.trimmed();
        QRegularExpressionMatch match = input.match(line);
        if (match.hasMatch()) {
            // A new input header ends the side data of the previous picture.
            pictureOwner = nullptr;
            continue;
        }
        match = rotation.match(line);
        if (match.hasMatch() && pictureOwner) {
            // "-90.00" rounds to -90 and is stored as (-90 % 360 + 360) % 360 = 270.
            const int degrees = int(std::lround(match.captured(1).toDouble()));
            pictureOwner->rotation = (degrees % 360 + 360) % 360;
            continue;
        }
        match = stream.match(line);
        if (!match.hasMatch())
            continue;
        // Any stream line, taken or skipped, ends the side data of the picture above it.
        pictureOwner = nullptr;
        const int owner = match.captured(1).toInt();
        // Input numbers outside the list and attached pictures are skipped.
        if (owner < 0 || owner >= count || line.contains(QLatin1String("(attached pic)")))
            continue;
        ProbedClip &clip = clips[owner];
        const int index = match.captured(2).toInt();
        // Only the first video stream is tried; once it fails, pictureUnreadable keeps later video
        // streams from being read, and the same holds for sound.
        if (match.captured(3) == QLatin1String("Video") && !clip.hasVideo() && !clip.pictureUnreadable) {
            clip.readVideo(index, match.captured(4));
            // On failure videoStream stays -1, so a rotation line that follows is ignored.
            if (clip.hasVideo())
                pictureOwner = &clip;
        } else if (match.captured(3) == QLatin1String("Audio") && !clip.hasAudio() && !clip.soundUnreadable) {
            clip.readAudio(index, match.captured(4));
        } else if (match.captured(3) == QLatin1String("Subtitle")) {
            // Every subtitle stream is kept in file order, its codec and index at matching
            // positions.
            clip.subtitleCodecs << codecOf(match.captured(4));
            clip.subtitleStreams << index;
        }
    }
    return clips;
}

void ProbedClip::readVideo(int index, const QString &description)
{
    static const QRegularExpression size(", (\\d{1,5})x(\\d{1,5})[ ,]");
    static const QRegularExpression rate(", (\\d+(?:\\.\\d+)?)(k?) (fps|tbr)");
    static const QRegularExpression base(", (\\d+(?:\\.\\d+)?k?) tbn");
    // "webp, none, 25 fps": the pixel format after the codec is known once
    // a decoder opened the stream.
    static const QRegularExpression noPixels("^[^,]*, none(?:[(,]|$)");
    const QRegularExpressionMatch dimensions = size.match(description);
    // A picture without a size or with pixel format "none" counts as unreadable.
    if (!dimensions.hasMatch() || noPixels.match(description).hasMatch()) {
        pictureUnreadable = true;
        return;
    }
    videoStream = index;
    videoCodec = codecOf(description);
    storedSize = QSize(dimensions.captured(1).toInt(), dimensions.captured(2).toInt());
    readSampleAspect(description);
    // The time base is kept as text such as "90k"; it is empty when no tbn is listed.
    timeBase = base.match(description).captured(1);
    // The frame rate where listed, else the rate the stream's times suggest.
    QRegularExpressionMatchIterator rates = rate.globalMatch(description);
    // The first fps or tbr value listed wins; "1k tbr" becomes "1000".
    while (rates.hasNext() && frameRate.isEmpty()) {
        const QRegularExpressionMatch found = rates.next();
        const bool thousands = !found.captured(2).isEmpty();
        frameRate = thousands ? QString::number(found.captured(1).toDouble() * 1000) : found.captured(1);
    }
}

void ProbedClip::readAudio(int index, const QString &description)
{
    // ", 48000 Hz, stereo, fltp" gives "48000" and "stereo".
    static const QRegularExpression format(", (\\d+) Hz, ([^,]+)");
    // One of ffmpeg's sample formats ("fltp", "s16"), known once a decoder
    // opened the stream.
    static const QRegularExpression samples(", (?:u8|s16|s32|s64|flt|dbl)p?(?:,| \\(|$)");
    // Without a known sample format the sound counts as unreadable and audioStream stays -1.
    if (!samples.match(description).hasMatch()) {
        soundUnreadable = true;
        return;
    }
    audioStream = index;
    audioCodec = codecOf(description);
    const QRegularExpressionMatch found = format.match(description);
    sampleRate = found.captured(1);
    channelLayout = found.captured(2).trimmed();
}

void ProbedClip::readSampleAspect(const QString &description)
{
    // The codec's "[SAR 1:1 DAR 4:3]" comes first; a container's own
    // "SAR 4:3 DAR 16:9" after it is the one players follow.
    static const QRegularExpression aspect("SAR (\\d+):(\\d+)");
    // The last valid SAR wins, and "SAR 0:1" is skipped, so "[SAR 1:1 DAR 4:3], SAR 4:3 DAR 16:9"
    // gives 4:3.
    QRegularExpressionMatchIterator aspects = aspect.globalMatch(description);
    while (aspects.hasNext()) {
        const QRegularExpressionMatch found = aspects.next();
        const int width = found.captured(1).toInt();
        const int height = found.captured(2).toInt();
        if (width > 0 && height > 0) {
            sampleAspectWidth = width;
            sampleAspectHeight = height;
        }
    }
}

QString ProbedClip::codecOf(const QString &description)
{
    // The codec is the first word before a space or comma: "h264 (High), yuv420p" gives "h264".
    return description.section(QRegularExpression("[ ,]"), 0, 0);
}
