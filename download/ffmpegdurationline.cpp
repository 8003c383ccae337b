#include "download/ffmpegdurationline.h"

#include <QRegularExpression>
#include <QStringList>

FfmpegDurationLine FfmpegDurationLine::read(const QString &line)
{
    static const QRegularExpression pattern(
        "^\\s*Duration: *(?:N/A|(\\d+):(\\d\\d):(\\d\\d)(\\.\\d+)?)(?:, start: (-?\\d+(?:\\.\\d+)?))?");
    const QRegularExpressionMatch match = pattern.match(line);
    FfmpegDurationLine result;
    if (!match.hasMatch())
        return result;
    result.m_listed = true;
    result.m_start = match.captured(5).toDouble();
    result.m_hasClock = !match.captured(1).isEmpty();
    if (!result.m_hasClock)
        return result;
    result.m_wholeSeconds = match.captured(1).toLongLong() * 3600 + match.captured(2).toInt() * 60
                            + match.captured(3).toInt();
    result.m_seconds = result.m_wholeSeconds + match.captured(4).toDouble();
    return result;
}

namespace {
// ffmpeg indents an input's own lines by two spaces and its tags by four or
// more; a line alone, as a caller may pass it, has no indentation.
bool isIndentedAsTheInputsOwn(const QString &line)
{
    return line.startsWith(QLatin1String("  ")) ? !line.startsWith(QLatin1String("   "))
                                                : !line.startsWith(QLatin1Char(' '));
}

// What ffmpeg lists after an input's duration line: its chapters, programs and
// streams, whose tags (keys with line breaks too) follow them.
bool beginsWhatFollowsTheDuration(const QString &line)
{
    static const QRegularExpression sectionStart(QStringLiteral("^(Input #|  (Chapters:|Program |Stream #))"));
    return sectionStart.match(line).hasMatch();
}
} // namespace

FfmpegDurationLine FfmpegDurationLine::firstIn(const QString &text)
{
    // A name or an input's tag, even one with line breaks, is printed before
    // the input's own duration line, and the tags of its streams after what
    // follows it, so the last such line before that is the input's own.
    static const QRegularExpression lineEnd("[\\r\\n]");
    FfmpegDurationLine found;
    for (const QString &line : text.split(lineEnd)) {
        if (!readHeaderLine(line, found))
            break;
    }
    return found;
}

bool FfmpegDurationLine::readHeaderLine(const QString &line, FfmpegDurationLine &found)
{
    if (found.isListed() && beginsWhatFollowsTheDuration(line))
        return false;
    const FfmpegDurationLine read = FfmpegDurationLine::read(line);
    if (read.isListed() && isIndentedAsTheInputsOwn(line))
        found = read;
    return true;
}

FfmpegDurationLine FfmpegDurationLine::ofInput(const QString &text, const QString &path)
{
    const int headerEnd = inputHeaderEnd(text, path);
    return headerEnd < 0 ? FfmpegDurationLine() : firstIn(text.mid(headerEnd));
}

QString FfmpegDurationLine::inputHeaderEnding(const QString &path)
{
    return QStringLiteral(", from '") + path + QStringLiteral("':");
}

int FfmpegDurationLine::inputHeaderEnd(const QString &text, const QString &path, int from)
{
    // The name is printed as passed, line breaks and quotes and all: only a
    // line that starts as ffmpeg's own and then holds the whole name counts.
    static const QRegularExpression headerStart(QStringLiteral("^Input #\\d+, [\\w,]+$"));
    const QString ending = inputHeaderEnding(path);
    for (int at = text.indexOf(ending, from); at >= 0; at = text.indexOf(ending, at + 1)) {
        const int lineStart = qMax(text.lastIndexOf(QLatin1Char('\n'), at), text.lastIndexOf(QLatin1Char('\r'), at)) + 1;
        const int end = at + ending.size();
        const bool endsLine = end == text.size() || text.at(end) == QLatin1Char('\n') || text.at(end) == QLatin1Char('\r');
        if (endsLine && headerStart.match(text.mid(lineStart, at - lineStart)).hasMatch())
            return end;
    }
    return -1;
}

bool FfmpegDurationLine::isListed() const
{
    return m_listed;
}

bool FfmpegDurationLine::hasClock() const
{
    return m_hasClock;
}

double FfmpegDurationLine::seconds() const
{
    return m_seconds;
}

qint64 FfmpegDurationLine::wholeSeconds() const
{
    return m_wholeSeconds;
}

double FfmpegDurationLine::start() const
{
    return m_start;
}
