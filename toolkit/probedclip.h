#pragma once

#include <QList>
#include <QSize>
#include <QString>

// What "ffmpeg -i" printed about one input: its first video stream that is
// not an attached picture (a cover), its first sound stream and its length.
// The frame rate, sample rate and length are read only as plain numbers, so
// that a filter graph can take them as they stand.
class ProbedClip
{
public:
    int videoStream = -1;   // index in the file; -1 without a picture
    QString videoCodec;     // "h264"
    QSize storedSize;       // as the frames are stored
    int rotation = 0;       // of the display matrix, counter-clockwise, 0 to 359
    QString frameRate;      // "25", "29.97"; empty when not listed

    int audioStream = -1;   // index in the file; -1 without sound
    QString audioCodec;     // "aac"
    QString sampleRate;     // "44100"
    QString channelLayout;  // "stereo", "5.1(side)"

    QString seconds;        // the listed duration ("2.040"); empty when unknown

    bool hasVideo() const;
    bool hasAudio() const;
    // The size a player shows: the stored size turned by the rotation.
    QSize shownSize() const;
    // True when a stream copy may put other's streams after this clip's:
    // the same streams in the same places, with the same codecs, frame rate,
    // shown size and rotation, sample rate and channels.
    bool matches(const ProbedClip &other) const;

    // The inputs of "ffmpeg -i <every input>" in order, count entries; an
    // input the text does not mention has neither picture nor sound.
    static QList<ProbedClip> readAll(const QString &probeOutput, int count);

private:
    void readVideo(int index, const QString &description);
    void readAudio(int index, const QString &description);
};
