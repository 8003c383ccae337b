#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

// What "ffmpeg -i" printed about one input: whether ffmpeg could read it,
// its first video stream that is not an attached picture (a cover), its
// first sound stream, the codecs of its subtitle streams and its length.
// A picture or sound stream that no decoder gave anything of while ffmpeg
// looked into the file (listed without its size or pixel format, or without
// its sample format) is marked unreadable instead.
// The frame rate, sample rate and length are read only as plain numbers, so
// that a filter graph can take them as they stand.
class ProbedClip
{
public:
    bool readable = false;  // false for a file ffmpeg did not describe

    int videoStream = -1;   // index in the file; -1 without a readable picture
    bool pictureUnreadable = false;  // its first picture is one no decoder reads
    QString videoCodec;     // "h264"
    QSize storedSize;       // as the frames are stored
    int rotation = 0;       // of the display matrix, counter-clockwise, 0 to 359
    QString frameRate;      // "25", "29.97"; empty when not listed
    QString timeBase;       // the stream's tbn as listed ("12800", "1k")
    // The shape of one stored pixel ("SAR 4:3"); 1:1 when not listed.
    int sampleAspectWidth = 1;
    int sampleAspectHeight = 1;

    int audioStream = -1;   // index in the file; -1 without readable sound
    bool soundUnreadable = false;    // its first sound is one no decoder reads
    QString audioCodec;     // "aac"
    QString sampleRate;     // "44100"
    QString channelLayout;  // "stereo", "5.1(side)"

    QStringList subtitleCodecs;  // of every subtitle stream, in order ("subrip")
    QList<int> subtitleStreams;  // their indexes in the file

    QString seconds;        // the listed duration ("2.040"); empty when unknown

    bool hasVideo() const;
    bool hasAudio() const;
    // The size a player shows: the stored size turned by the rotation.
    QSize shownSize() const;
    // The sample aspect of the shown picture: turned with it by a quarter.
    int shownSampleAspectWidth() const;
    int shownSampleAspectHeight() const;
    // The frame rate as a filter takes it: the NTSC rates that ffmpeg lists
    // rounded ("23.98", "29.97") as the exact fractions ("24000/1001").
    QString exactFrameRate() const;
    // The number of sound channels the layout names; 0 without sound or
    // for a name it does not know.
    int channelCount() const;
    // True when a stream copy may put other's streams after this clip's:
    // the same streams in the same places, with the same codecs, frame rate,
    // time base, shown size, sample aspect and rotation, sample rate and
    // channels.
    bool matches(const ProbedClip &other) const;
    // True when other has the same subtitle streams in the same places,
    // with the same codecs.
    bool subtitlesMatch(const ProbedClip &other) const;

    // The inputs of "ffmpeg -i <every input>", one entry per path in order;
    // an input the text does not list under its exact name is not readable
    // and one it does not mention has neither picture nor sound.
    static QList<ProbedClip> readAll(const QString &probeOutput, const QStringList &inputs);

private:
    bool isTurnedAQuarter() const;
    // Each reads the first stream of its kind, or marks it unreadable.
    void readVideo(int index, const QString &description);
    void readSampleAspect(const QString &description);
    void readAudio(int index, const QString &description);
    // The first word of a stream's description ("h264 (High) ...").
    static QString codecOf(const QString &description);
};
