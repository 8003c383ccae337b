#include "download/readerextensions.h"

#include <QHash>
#include <QRegularExpression>

#include <iterator>

namespace {

// The reader's own list comes first, then its writer's.
const char *const kListKinds[] = {"demuxer", "muxer"};

QHash<QString, QStringList> &readLists()
{
    static QHash<QString, QStringList> lists;
    return lists;
}

QString firstName(const QString &demuxer)
{
    return demuxer.section(QLatin1Char(','), 0, 0);
}

bool isPlainName(const QString &name)
{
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

void ReaderExtensions::read(const QString &demuxer)
{
    abandon();
    m_name = firstName(demuxer);
    if (readLists().contains(m_name) || !isPlainName(m_name)) {
        emit ready();
        return;
    }
    m_step = 0;
    m_read.clear();
    startStep();
}

void ReaderExtensions::abandon()
{
    m_job.abandon();
}

void ReaderExtensions::startStep()
{
    m_job.start({QStringLiteral("-hide_banner"), QStringLiteral("-h"),
                 QLatin1String(kListKinds[m_step]) + QLatin1Char('=') + m_name},
                QString());
}

void ReaderExtensions::stepFinished()
{
    if (m_job.failedToStart()) {
        // Nothing is kept: a later read asks again.
        emit ready();
        return;
    }
    m_job.readOutput();
    for (const QString &extension : listedExtensions(m_job.output())) {
        if (!m_read.contains(extension))
            m_read.append(extension);
    }
    if (++m_step < int(std::size(kListKinds))) {
        startStep();
        return;
    }
    readLists().insert(m_name, m_read);
    emit ready();
}
