/*
 * Puts a shell script named program at the front of PATH for as long as the object lives, so child
 * processes that look the program up run the script. The static builders return script bodies for
 * the constructor. Several of them exec the real tool, found through QStandardPaths when the body
 * is built.
 */
#include "tests/support/standinffmpeg.h"

#include "tests/support/testfiles.h"

#include <QStandardPaths>

// m_oldPath is read in the initializer, before the constructor changes PATH, so the destructor can
// restore it.
StandInFfmpeg::StandInFfmpeg(const QByteArray &scriptBody, const QString &program)
    : m_oldPath(qgetenv("PATH"))
{
    TestFiles::writeScript(m_bin.filePath(program), scriptBody);
    qputenv("PATH", m_bin.path().toLocal8Bit() + ":" + m_oldPath);
}

StandInFfmpeg::~StandInFfmpeg()
{
    qputenv("PATH", m_oldPath);
}

// The script prints the header up to "Duration: 00:00:", waits until markerPath exists, then
// prints the rest and exits 1, so a reader gets the same line in two separate pieces.
QByteArray StandInFfmpeg::probeInTwoPieces(const QString &markerPath)
{
    // The header names the input as it was passed, as ffmpeg's does.
    return "for a; do [ \"$previous\" = -i ] && input=\"$a\"; previous=\"$a\"; done\n"
           "printf \"Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '%s':\\n  Duration: 00:00:\" \"$input\"\n"
           "while [ ! -e '" + markerPath.toUtf8() + "' ]; do sleep 0.05; done\n"
           "printf '30.00, start: 0.000000, bitrate: 120 kb/s\\n"
           "  Stream #0:0(und): Video: h264, yuv420p, 320x240, 25 fps\\n"
           "At least one output file must be specified\\n'\n"
           "exit 1\n";
}

QByteArray StandInFfmpeg::installedWithFileLimit(int kilobytes)
{
    return "#!/bin/bash\ntrap '' XFSZ\nulimit -f " + QByteArray::number(kilobytes) + "\nexec '"
           + QStandardPaths::findExecutable("ffmpeg").toUtf8() + "' \"$@\"\n";
}

QByteArray StandInFfmpeg::installedOnceReleased(const QString &program, const QString &heldPath,
                                                const QString &releasePath, const QString &gaveUpPath)
{
    // Creates heldPath, then checks for releasePath every 0.05 s; after 600 tries, about 30 s, it
    // creates gaveUpPath and runs the real program anyway.
    return ": > '" + heldPath.toUtf8() + "'\n"
           "tries=0\n"
           "while [ ! -e '" + releasePath.toUtf8() + "' ]; do\n"
           "  tries=$((tries + 1))\n"
           "  if [ $tries -gt 600 ]; then : > '" + gaveUpPath.toUtf8() + "'; break; fi\n"
           "  sleep 0.05\n"
           "done\n"
           "exec '" + QStandardPaths::findExecutable(program).toUtf8() + "' \"$@\"\n";
}

QByteArray StandInFfmpeg::ffprobeWithoutKeyframes()
{
    // sed rewrites the first "flags=K" on each output line, hiding keyframe marks from the caller.
    return "'" + QStandardPaths::findExecutable("ffprobe").toUtf8() + "' \"$@\" | sed 's/flags=K/flags=_/'\n";
}
