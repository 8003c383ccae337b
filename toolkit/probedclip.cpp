#include "toolkit/probedclip.h"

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
    return rotation % 180 == 90 ? storedSize.transposed() : storedSize;
}

bool ProbedClip::matches(const ProbedClip &other) const
{
    return videoStream == other.videoStream && videoCodec == other.videoCodec && frameRate == other.frameRate
           && shownSize() == other.shownSize() && rotation == other.rotation && audioStream == other.audioStream
           && audioCodec == other.audioCodec && sampleRate == other.sampleRate
           && channelLayout == other.channelLayout;
}

QList<ProbedClip> ProbedClip::readAll(const QString &probeOutput, int count)
{
    QList<ProbedClip> clips;
    for (int i = 0; i < count; ++i)
        clips.append(ProbedClip());
    static const QRegularExpression input("^Input #(\\d+),");
    static const QRegularExpression duration("^Duration: (\\d+):(\\d\\d):(\\d\\d(?:\\.\\d+)?),");
    static const QRegularExpression stream("^Stream #(\\d+):(\\d+)[^:]*: (\\w+): (.*)$");
    static const QRegularExpression rotation("^displaymatrix: rotation of (-?\\d+(?:\\.\\d+)?) degrees");
    int current = -1;
    // The clip whose picture the side data lines under its stream line describe.
    ProbedClip *pictureOwner = nullptr;
    for (const QString &rawLine : probeOutput.split(QRegularExpression("[\\r\\n]"))) {
        const QString line = rawLine.trimmed();
        QRegularExpressionMatch match = input.match(line);
        if (match.hasMatch()) {
            current = match.captured(1).toInt();
            pictureOwner = nullptr;
            continue;
        }
        match = duration.match(line);
        if (match.hasMatch() && current >= 0 && current < count) {
            const double seconds = match.captured(1).toInt() * 3600 + match.captured(2).toInt() * 60
                                   + match.captured(3).toDouble();
            clips[current].seconds = QString::number(seconds, 'f', 3);
            continue;
        }
        match = rotation.match(line);
        if (match.hasMatch() && pictureOwner) {
            const int degrees = int(std::lround(match.captured(1).toDouble()));
            pictureOwner->rotation = (degrees % 360 + 360) % 360;
            continue;
        }
        match = stream.match(line);
        if (!match.hasMatch())
            continue;
        pictureOwner = nullptr;
        const int owner = match.captured(1).toInt();
        if (owner < 0 || owner >= count || line.contains(QLatin1String("(attached pic)")))
            continue;
        ProbedClip &clip = clips[owner];
        const int index = match.captured(2).toInt();
        if (match.captured(3) == QLatin1String("Video") && !clip.hasVideo()) {
            clip.readVideo(index, match.captured(4));
            if (clip.hasVideo())
                pictureOwner = &clip;
        } else if (match.captured(3) == QLatin1String("Audio") && !clip.hasAudio()) {
            clip.readAudio(index, match.captured(4));
        }
    }
    return clips;
}

void ProbedClip::readVideo(int index, const QString &description)
{
    static const QRegularExpression size(", (\\d{1,5})x(\\d{1,5})[ ,]");
    static const QRegularExpression rate(", (\\d+(?:\\.\\d+)?)(k?) (fps|tbr)");
    const QRegularExpressionMatch dimensions = size.match(description);
    if (!dimensions.hasMatch())
        return;
    videoStream = index;
    videoCodec = description.section(QRegularExpression("[ ,]"), 0, 0);
    storedSize = QSize(dimensions.captured(1).toInt(), dimensions.captured(2).toInt());
    // The frame rate where listed, else the rate the stream's times suggest.
    QRegularExpressionMatchIterator rates = rate.globalMatch(description);
    while (rates.hasNext() && frameRate.isEmpty()) {
        const QRegularExpressionMatch found = rates.next();
        const bool thousands = !found.captured(2).isEmpty();
        frameRate = thousands ? QString::number(found.captured(1).toDouble() * 1000) : found.captured(1);
    }
}

void ProbedClip::readAudio(int index, const QString &description)
{
    static const QRegularExpression format(", (\\d+) Hz, ([^,]+)");
    audioStream = index;
    audioCodec = description.section(QRegularExpression("[ ,]"), 0, 0);
    const QRegularExpressionMatch found = format.match(description);
    sampleRate = found.captured(1);
    channelLayout = found.captured(2).trimmed();
}
