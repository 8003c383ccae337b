#pragma once

#include "download/ffmpegdurationline.h"

#include <QString>

// ffmpeg's duration line of the input it was given as path, as
// FfmpegDurationLine::ofInput reads it, read from a job's output piece by
// piece as it comes: each piece is read once, and only the text that a line
// not yet ended may need is kept, so that a long output costs no more than
// its length.
class InputDurationReader
{
public:
    // Starts over for the output of a job given path as its input; an empty
    // path has no duration line.
    void start(const QString &path);
    // Reads the output's next piece; a line counts once it has ended.
    void read(const QString &piece);
    // The input's own duration line in what was read; not listed before.
    const FfmpegDurationLine &line() const;

private:
    // True once the input's "Input #" line was read; what follows it stays.
    bool readToHeader();
    void readHeaderLines();

    QString m_path;
    QString m_unread;
    int m_headerSearchFrom = 0;
    bool m_inHeader = false;
    bool m_headerOver = false;
    FfmpegDurationLine m_line;
};
