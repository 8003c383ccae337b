#pragma once

#include <QString>

// ffmpeg's own line about an input's length in its listing:
// "  Duration: 00:00:12.00, start: 1.400000, bitrate: 123 kb/s".
// It begins, after its indentation, with "Duration:". ffmpeg prints an
// input's name within the "Input #0, ..., from '...':" line and each tag after
// its key ("    title : ..."), a tag's further lines after an indented ":".
// A name or a tag key may still hold a line break followed by a line of this
// form: the input's own tags come before the input's own line, which ends the
// input's header at exactly two spaces, and its streams' tags after the first
// stream.
class FfmpegDurationLine
{
public:
    // The line as read; isListed() is false for any other line.
    static FfmpegDurationLine read(const QString &line);
    // The first input's own line in text, whose lines end at "\n" or "\r":
    // the last line of this form, indented by two spaces or not at all, before
    // the input's chapters, programs or streams, or the next "Input #" line.
    // Text without "Input #" lines counts as one input.
    static FfmpegDurationLine firstIn(const QString &text);
    // The own line of the input ffmpeg was given as path: read as firstIn()
    // reads, from the end of that input's "Input #n, <formats>, from
    // '<path>':" line on, so that nothing a name holds comes into it. Not
    // listed when text has no such line.
    static FfmpegDurationLine ofInput(const QString &text, const QString &path);
    // Where the text after that input's "Input #" line begins; -1 without
    // one. Only a line whose ending (inputHeaderEnding) starts at from or
    // later is looked at.
    static int inputHeaderEnd(const QString &text, const QString &path, int from = 0);
    // What ends that input's "Input #" line: ", from '<path>':".
    static QString inputHeaderEnding(const QString &path);
    // One more line of an input's header read as firstIn() reads it: its own
    // duration line goes to found; false once the line begins what follows
    // that, so that no later line counts.
    static bool readHeaderLine(const QString &line, FfmpegDurationLine &found);

    // True for ffmpeg's duration line, also one without a clock ("N/A").
    bool isListed() const;
    // True when the line gives the length as a clock.
    bool hasClock() const;
    // The length in seconds with their fraction; 0 without a clock.
    double seconds() const;
    // The length in whole seconds, its fraction dropped.
    qint64 wholeSeconds() const;
    // Where the input's times start ("start: 1.400000"); 0 when not listed.
    double start() const;

private:
    bool m_listed = false;
    bool m_hasClock = false;
    qint64 m_wholeSeconds = 0;
    double m_seconds = 0;
    double m_start = 0;
};
