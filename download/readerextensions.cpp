/*
 * Learns the file extensions of media formats by running help jobs ("-hide_banner -h
 * demuxer=NAME", then "muxer=NAME") one at a time and reading their "Common extensions" lines. The
 * results go into process-wide tables that of() and ofSoundWriter() look up. read() queues the
 * steps that are missing, startStep runs the first one, and stepFinished keeps its output and
 * starts the next. ready is emitted when the queue is empty or a job fails to start.
 */
#include "download/readerextensions.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

namespace {

QHash<QString, QStringList> &readLists()
{
    // These function-local tables are shared by every instance, so a name is asked for only until
    // one run stores it.
    static QHash<QString, QStringList> lists;
    return lists;
}

QHash<QString, QStringList> &soundWriterLists()
{
    static QHash<QString, QStringList> lists;
    return lists;
}

QString firstName(const QString &demuxer)
{
    // Only the first of a comma-separated list is used, so "mov,mp4,m4a" looks up "mov".
    return demuxer.section(QLatin1Char(','), 0, 0);
}

bool isPlainName(const QString &name)
{
    // Only word characters pass, so an empty name or one with other characters queues no help job.
    static const QRegularExpression plain(QStringLiteral("^\\w+$"));
    return plain.match(name).hasMatch();
}

// "    Common extensions: mp2,mp3,m2a,mpa." - the first such line is the
// format's own; a format that lists none prints no such line.
QStringList listedExtensions(const QString &help)
{
    static const QRegularExpression line(QStringLiteral("^\\s*Common extensions: ([\\w,]+)\\.$"),
                                         QRegularExpression::MultilineOption);
    const QString list = line.match(help).captured(1);
    return list.isEmpty() ? QStringList() : list.split(QLatin1Char(','));
}

// "    Default audio codec: mp2." of a writer.
QString defaultSoundCodec(const QString &help)
{
    static const QRegularExpression line(QStringLiteral("^\\s*Default audio codec: (\\w+)\\.$"),
                                         QRegularExpression::MultilineOption);
    return line.match(help).captured(1);
}

} // namespace

ReaderExtensions::ReaderExtensions(QObject *parent)
    : QObject(parent)
{
    connect(&m_job, &FfmpegJobRunner::outputReady, this, [this] { m_job.readOutput(); });
    connect(&m_job, &FfmpegJobRunner::finished, this, &ReaderExtensions::stepFinished);
}

QStringList ReaderExtensions::of(const QString &demuxer)
{
    return readLists().value(firstName(demuxer));
}

QStringList ReaderExtensions::ofSoundWriter(const QString &soundCodec)
{
    return soundWriterLists().value(soundCodec);
}

void ReaderExtensions::read(const QString &demuxer, const QString &soundCodec)
{
    // Any running job is dropped before the state is reset for the new request.
    abandon();
    m_name = firstName(demuxer);
    m_soundCodec = soundCodec;
    m_steps.clear();
    m_read.clear();
    // The reader's own list comes first, then its writer's.
    if (!readLists().contains(m_name) && isPlainName(m_name))
        m_steps << Step{QStringLiteral("demuxer=") + m_name} << Step{QStringLiteral("muxer=") + m_name};
    if (!soundWriterLists().contains(m_soundCodec) && isPlainName(m_soundCodec))
        m_steps << Step{QStringLiteral("muxer=") + m_soundCodec, true};
    startStep();
}

void ReaderExtensions::abandon()
{
    m_job.abandon();
}

void ReaderExtensions::startStep()
{
    if (m_steps.isEmpty()) {
        emit ready();
        return;
    }
    // The step stays at the front of the queue until its job finishes, where keep takes it.
    m_job.start({QStringLiteral("-hide_banner"), QStringLiteral("-h"), m_steps.first().topic}, QString());
}

void ReaderExtensions::stepFinished()
{
    // The remaining steps stay queued and nothing is stored for them; the next read clears the
    // queue.
    if (m_job.failedToStart()) {
        // Nothing more is kept: a later read asks again.
        emit ready();
        return;
    }
    m_job.readOutput();
    keep(m_steps.takeFirst(), m_job.output());
    startStep();
}

void ReaderExtensions::keep(const Step &step, const QString &help)
{
    const QStringList listed = listedExtensions(help);
    if (step.ofSoundWriter) {
        // A writer of that name that writes another codec by default names no kind of it.
        soundWriterLists().insert(m_soundCodec, defaultSoundCodec(help) == m_soundCodec ? listed : QStringList());
        return;
    }
    // The reader and writer lists are merged in order, without duplicates.
    for (const QString &extension : listed) {
        if (!m_read.contains(extension))
            m_read.append(extension);
    }
    // The reader list is stored only once no reader step is left in the queue, so it holds both
    // its own and its writer's extensions.
    const bool readerDone = std::none_of(m_steps.cbegin(), m_steps.cend(),
                                         [](const Step &next) { return !next.ofSoundWriter; });
    if (readerDone)
        readLists().insert(m_name, m_read);
}
