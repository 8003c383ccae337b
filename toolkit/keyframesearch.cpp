/*
 * Runs ffprobe over the first video stream's packets in a window that ends one second past the
 * asked time. It parses the compact output line by line as it arrives and keeps the last keyframe
 * shown at or before that time, along with the decoding time of the packet read after it. When a
 * run ends without such a keyframe, the window before the time grows fourfold and ffprobe runs
 * again, until the window reaches the file's start. Every answer goes through the event loop and
 * is dropped if a stop or start has changed the serial since it was queued.
 */
#include "toolkit/keyframesearch.h"

#include "download/mediainput.h"
#include "services/toolpaths.h"

#include <QSignalBlocker>

namespace {
// The first stretch read before the asked second, in seconds; each next
// one is four times as long.
const double kFirstStretch = 30;
// Each ffprobe run gets two minutes; on timeout the search stops and answers -1.
const int kProbeTimeoutMs = 120000;
// A seek time rounds to the stream's clock (90 kHz): this keeps it on the
// near side of a packet's time.
const double kClockMargin = 0.0001;

// Fixed notation with six decimals, so read_intervals never receives an exponent form.
QString fixed(double seconds)
{
    return QString::number(seconds, 'f', 6);
}
} // namespace

KeyframeSearch::KeyframeSearch(QObject *parent)
    : QObject(parent)
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(kProbeTimeoutMs);
    // stop raises the serial before answer captures it, so this -1 is still delivered.
    connect(&m_limit, &QTimer::timeout, this, [this] {
        stop();
        answer(-1);
    });
    connect(&m_ffprobe, &QProcess::readyReadStandardOutput, this, &KeyframeSearch::readArrivedPackets);
    connect(&m_ffprobe, QOverload<int, QProcess::ExitStatus>::of(&QProcess::finished), this,
            &KeyframeSearch::stretchRead);
    // Only a failed start is handled here, since a run that exits or crashes reaches stretchRead
    // through finished; the active limit shows the run is still wanted.
    connect(&m_ffprobe, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && m_limit.isActive()) {
            m_limit.stop();
            answer(-1);
        }
    });
}

KeyframeSearch::~KeyframeSearch()
{
    // No end of ffprobe may reach a search that is going.
    m_ffprobe.disconnect(this);
    stop();
}

void KeyframeSearch::start(const QString &path, double fileStart, double seconds)
{
    // Raising the serial here drops any answer an earlier search has already queued.
    stop();
    m_path = path;
    m_fileStart = fileStart;
    m_seconds = seconds;
    m_stretch = kFirstStretch;
    readStretch();
}

void KeyframeSearch::stop()
{
    ++m_serial;
    m_limit.stop();
    // Blocked so that the ended run's finished or errorOccurred cannot reach stretchRead or
    // answer.
    const QSignalBlocker blocker(m_ffprobe);
    m_ffprobe.stopGroup(0);
}

void KeyframeSearch::readStretch()
{
    // With no ffprobe found the search answers -1 at once, still by way of the event loop.
    const QString program = getFFprobePath();
    if (program.isEmpty()) {
        answer(-1);
        return;
    }
    // Each run parses from scratch: a longer stretch re-reads every packet of the shorter one.
    m_unendedLine.clear();
    m_keyframeFound = false;
    m_afterKeyframeKnown = false;
    m_lastWasKeyframe = false;
    // Read a little past the second: pictures stored for decoding before a
    // keyframe may be shown after it.
    const double from = qMax(0.0, m_seconds - m_stretch);
    // With fileStart 0, seconds 100 and stretch 30 this is "70.000000%101.000000"; once the
    // stretch reaches back past 0 the start is left empty, so reading begins at the file's start.
    const QString interval =
        (from > 0 ? fixed(m_fileStart + from) : QString()) + "%" + fixed(m_fileStart + m_seconds + 1);
    m_ffprobe.setStandardErrorFile(QProcess::nullDevice());
    m_limit.start();
    // An MPEG program stream leaves out the presentation times of pictures
    // stored out of their order; ffprobe works them out.
    m_ffprobe.startTool(program, {"-v", "error", "-fflags", "+genpts", "-select_streams", "v:0", "-read_intervals",
                                  interval, "-show_entries", "packet=pts_time,dts_time,flags", "-of", "compact=p=0",
                                  "-format_whitelist", MediaInput::mediaDemuxers(), "--", m_path});
}

void KeyframeSearch::readArrivedPackets()
{
    if (!m_limit.isActive())
        return;
    // Only complete lines are parsed; "a\nb" parses "a" and keeps "b" for the next chunk.
    const QByteArray arrived = m_unendedLine + m_ffprobe.readAllStandardOutput();
    const int end = arrived.lastIndexOf('\n') + 1;
    m_unendedLine = arrived.mid(end);
    for (const QByteArray &line : arrived.left(end).split('\n')) {
        Packet packet;
        if (readPacket(QString::fromUtf8(line), &packet))
            takePacket(packet);
    }
}

void KeyframeSearch::takePacket(const Packet &packet)
{
    // The packet read right after the chosen keyframe bounds how late the seek may be.
    if (m_lastWasKeyframe) {
        m_afterKeyframeDecoded = packet.decoded;
        m_afterKeyframeKnown = true;
    }
    // A later qualifying keyframe replaces an earlier one, so the last one shown by the second
    // wins.
    m_lastWasKeyframe = packet.key && packet.shown <= m_seconds + 1e-6;
    if (m_lastWasKeyframe) {
        m_keyframe = packet;
        m_keyframeFound = true;
        m_afterKeyframeKnown = false;
    }
}

void KeyframeSearch::stretchRead()
{
    if (!m_limit.isActive())
        return;
    readArrivedPackets();
    m_limit.stop();
    Packet last;
    // Output may end without a line break; that rest is parsed as the final packet.
    if (readPacket(QString::fromUtf8(m_unendedLine), &last))
        takePacket(last);
    if (m_keyframeFound) {
        double latest = m_keyframe.shown;
        // Keyframe shown 6.4 and decoded 6.32, next packet decoded 6.36: latest is 6.3599 and the
        // answer is max(6.32001, 6.3599) = 6.3599.
        if (m_afterKeyframeKnown)
            latest = qMin(latest, m_afterKeyframeDecoded - kClockMargin);
        answer(qMax(0.0, qMax(m_keyframe.decoded + kClockMargin / 10, latest)));
        return;
    }
    // The stretch already began at the file's start, so no keyframe exists before the second.
    if (m_seconds - m_stretch <= 0) {
        answer(-1);
        return;
    }
    // Stretches run 30, 120, 480 seconds and so on.
    m_stretch *= 4;
    readStretch();
}

void KeyframeSearch::answer(double seekTime)
{
    const quint64 serial = m_serial;
    QTimer::singleShot(0, this, [this, serial, seekTime] {
        if (serial == m_serial)
            emit found(seekTime);
    });
}

// A line whose pts_time is missing or not a number returns false; this includes the empty piece
// after the last line break.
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
    // Without a readable dts_time the decoding time falls back to the presentation time.
    if (!decodedListed)
        packet->decoded = packet->shown;
    return shownListed;
}
