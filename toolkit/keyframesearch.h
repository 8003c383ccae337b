#pragma once

#include <QList>
#include <QString>

// Finds where a stream copy of an MPEG program or transport stream must
// seek so that its picture is whole from the first frame and starts with
// the last keyframe shown at or before a second. ffprobe reads the packets
// of a stretch before that second, a longer one each time none is found
// there.
class KeyframeSearch
{
public:
    // fileStart: the file's own first time, as "ffmpeg -i" lists it after
    // "start:"; the times given and returned count from it.
    KeyframeSearch(const QString &path, double fileStart);

    // The latest time at which ffmpeg's seek still lands on that keyframe's
    // packet (seeks go by decoding times), so that the sound copied with it
    // begins as close to the picture as the file allows; -1 when ffprobe is
    // missing or found no keyframe.
    double seekTimeFor(double seconds) const;

private:
    struct Packet
    {
        double shown = 0;     // presentation time, from the file's start
        double decoded = 0;   // decoding time; the presentation time when not listed
        bool key = false;
    };

    // The picture's packets in decoding order from "from" to "to" (from
    // the file's start); from 0 reads from the file's beginning.
    QList<Packet> packetsBetween(double from, double to) const;
    // False for a line without a presentation time.
    bool readPacket(const QString &line, Packet *packet) const;

    QString m_path;
    double m_fileStart;
};
