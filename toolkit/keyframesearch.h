#pragma once

#include "platform/toolprocess.h"

#include <QObject>
#include <QString>
#include <QTimer>

// Finds where a stream copy must seek so that its picture is whole from the
// first frame and starts with the last keyframe shown at or before a second.
// ffprobe reads the packets of a stretch before that second, a longer one
// each time none is found there. It runs beside the window's thread: the
// packets are read as they arrive, and the answer comes by a signal.
class KeyframeSearch : public QObject
{
    Q_OBJECT
public:
    explicit KeyframeSearch(QObject *parent = nullptr);
    // A running search ends without an answer.
    ~KeyframeSearch() override;

    // Looks for the keyframe at or before seconds in the picture of path.
    // fileStart: the file's own first time, as "ffmpeg -i" lists it after
    // "start:"; the times given and found count from it. Ends a search
    // still running, which then never answers.
    void start(const QString &path, double fileStart, double seconds);
    // Ends a running search without an answer.
    void stop();

signals:
    // The latest time at which ffmpeg's seek still lands on that keyframe's
    // packet (seeks go by decoding times), so that the sound copied with it
    // begins as close to the picture as the file allows; -1 when ffprobe is
    // missing, fails, outlasts its limit or finds no keyframe. Always from
    // the event loop, once per start.
    void found(double seekTime);

private:
    struct Packet
    {
        double shown = 0;     // presentation time, from the file's start
        double decoded = 0;   // decoding time; the presentation time when not listed
        bool key = false;
    };

    // Starts ffprobe on the picture's packets from the current stretch
    // before the second to a little past it.
    void readStretch();
    void readArrivedPackets();
    void stretchRead();
    // False for a line without a presentation time.
    bool readPacket(const QString &line, Packet *packet) const;
    void takePacket(const Packet &packet);
    void answer(double seekTime);

    ToolProcess m_ffprobe;
    // The time limit of one ffprobe run, active exactly while a run is read.
    QTimer m_limit;
    // Counts starts and stops, so that an answer of an ended search is dropped.
    quint64 m_serial = 0;
    QString m_path;
    double m_fileStart = 0;
    double m_seconds = 0;
    double m_stretch = 0;
    // The end of the output that no line break has closed yet.
    QByteArray m_unendedLine;
    // The last keyframe read that shows at or before the second, and the
    // decoding time of the packet after it.
    bool m_keyframeFound = false;
    Packet m_keyframe;
    bool m_afterKeyframeKnown = false;
    double m_afterKeyframeDecoded = 0;
    bool m_lastWasKeyframe = false;
};
