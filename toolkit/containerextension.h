#pragma once

#include <QString>

// The extension an output beside an input takes: the input's own suffix, or,
// for a file without one, the extension that names the container "ffmpeg -i"
// found it in, so that ffmpeg can choose its muxer by the output's name.
class ContainerExtension
{
public:
    // The suffix of inputPath; without one, the extension of what
    // probeOutput (what "ffmpeg -i inputPath" printed) names (forContent).
    static QString forInput(const QString &inputPath, const QString &probeOutput);
    // For sound alone, the extension of its own kind where the container
    // goes by it ("mp3", "mp2": SavedExtension); else "mp4" for the MP4
    // family ("mov,mp4,m4a,3gp,3g2,mj2"), avi, flv and ts for theirs, and
    // "mkv", which holds nearly everything, for the rest.
    static QString forContent(const QString &formatList, const QString &soundCodec, bool hasVideo);

private:
    // The format list of "Input #0, <format list>, from '<name>':".
    static QString formatListOf(const QString &probeOutput);
};
