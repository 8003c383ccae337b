#include "download/inputdurationreader.h"

namespace {

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Where the line that holds position at begins.
int lineStartBefore(const QString &text, int at)
{
    while (at > 0 && !isLineEnd(text.at(at - 1)))
        --at;
    return at;
}

} // namespace

void InputDurationReader::start(const QString &path)
{
    m_path = path;
    m_unread.clear();
    m_headerSearchFrom = 0;
    m_inHeader = false;
    m_headerOver = false;
    m_line = FfmpegDurationLine();
}

void InputDurationReader::read(const QString &piece)
{
    if (m_path.isEmpty() || m_headerOver)
        return;
    m_unread += piece;
    if (m_inHeader || readToHeader())
        readHeaderLines();
}

const FfmpegDurationLine &InputDurationReader::line() const
{
    return m_line;
}

bool InputDurationReader::readToHeader()
{
    const int headerEnd = FfmpegDurationLine::inputHeaderEnd(m_unread, m_path, m_headerSearchFrom);
    if (headerEnd >= 0) {
        m_unread.remove(0, headerEnd);
        m_inHeader = true;
        return true;
    }
    // Every ending that lies whole in the text was looked at; one still
    // coming starts further on, and its line is all of the text it needs.
    const int nextEnding = qMax(0, m_unread.size() - FfmpegDurationLine::inputHeaderEnding(m_path).size() + 1);
    const int kept = lineStartBefore(m_unread, nextEnding);
    m_unread.remove(0, kept);
    m_headerSearchFrom = nextEnding - kept;
    return false;
}

void InputDurationReader::readHeaderLines()
{
    int lineStart = 0;
    for (int at = 0; at < m_unread.size(); ++at) {
        if (!isLineEnd(m_unread.at(at)))
            continue;
        if (!FfmpegDurationLine::readHeaderLine(m_unread.mid(lineStart, at - lineStart), m_line)) {
            m_headerOver = true;
            m_unread.clear();
            return;
        }
        lineStart = at + 1;
    }
    m_unread.remove(0, lineStart);
}
