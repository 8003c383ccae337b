#include "toolkit/keyframesearch.h"

#include "download/mediainput.h"
#include "platform/toolprocess.h"
#include "services/toolpaths.h"

namespace {
// The first stretch read before the asked second, in seconds; each next
// one is four times as long.
const double kFirstStretch = 30;
const int kProbeTimeoutMs = 120000;
// A seek time rounds to the stream's clock (90 kHz): this keeps it on the
// near side of a packet's time.
const double kClockMargin = 0.0001;

QString fixed(double seconds)
{
    return QString::number(seconds, 'f', 6);
}
} // namespace

KeyframeSearch::KeyframeSearch(const QString &path, double fileStart)
    : m_path(path)
    , m_fileStart(fileStart)
{
}

double KeyframeSearch::seekTimeFor(double seconds) const
{
    for (double stretch = kFirstStretch;; stretch *= 4) {
        const double from = qMax(0.0, seconds - stretch);
        // Read a little past the second: pictures stored for decoding
        // before a keyframe may be shown after it.
        const QList<Packet> packets = packetsBetween(from, seconds + 1);
        int keyframe = -1;
        for (int i = 0; i < packets.size(); ++i) {
            if (packets.at(i).key && packets.at(i).shown <= seconds + 1e-6)
                keyframe = i;
        }
        if (keyframe >= 0) {
            const Packet &found = packets.at(keyframe);
            double latest = found.shown;
            if (keyframe + 1 < packets.size())
                latest = qMin(latest, packets.at(keyframe + 1).decoded - kClockMargin);
            return qMax(0.0, qMax(found.decoded + kClockMargin / 10, latest));
        }
        if (from <= 0)
            return -1;
    }
}

QList<KeyframeSearch::Packet> KeyframeSearch::packetsBetween(double from, double to) const
{
    const QString program = getFFprobePath();
    if (program.isEmpty())
        return {};
    const QString interval = (from > 0 ? fixed(m_fileStart + from) : QString()) + "%" + fixed(m_fileStart + to);
    ToolProcess ffprobe;
    // An MPEG program stream leaves out the presentation times of pictures
    // stored out of their order; ffprobe works them out.
    ffprobe.startTool(program, {"-v", "error", "-fflags", "+genpts", "-select_streams", "v:0", "-read_intervals",
                                interval, "-show_entries", "packet=pts_time,dts_time,flags", "-of", "compact=p=0",
                                "-format_whitelist", MediaInput::mediaDemuxers(), "--", m_path});
    if (!ffprobe.waitForFinished(kProbeTimeoutMs)) {
        ffprobe.stopGroup(0);
        return {};
    }
    QList<Packet> packets;
    for (const QString &line : QString::fromUtf8(ffprobe.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
        Packet packet;
        if (readPacket(line, &packet))
            packets.append(packet);
    }
    return packets;
}

bool KeyframeSearch::readPacket(const QString &line, Packet *packet) const
{
    // "pts_time=6.400000|dts_time=6.320000|flags=K_|"
    bool shownListed = false;
    bool decodedListed = false;
    for (const QString &field : line.trimmed().split(QLatin1Char('|'))) {
        const QString name = field.section(QLatin1Char('='), 0, 0);
        const QString value = field.section(QLatin1Char('='), 1);
        if (name == QLatin1String("pts_time"))
            packet->shown = value.toDouble(&shownListed) - m_fileStart;
        else if (name == QLatin1String("dts_time"))
            packet->decoded = value.toDouble(&decodedListed) - m_fileStart;
        else if (name == QLatin1String("flags"))
            packet->key = value.startsWith(QLatin1Char('K'));
    }
    if (!decodedListed)
        packet->decoded = packet->shown;
    return shownListed;
}
