#pragma once

#include <QByteArray>
#include <QTemporaryDir>

// An "ffmpeg" shell script (or one of another program) put in front of
// PATH for the object's lifetime, standing in for the real one where a test
// needs output or a failure that the real ffmpeg does not give on demand.
class StandInFfmpeg
{
public:
    explicit StandInFfmpeg(const QByteArray &scriptBody, const QString &program = QStringLiteral("ffmpeg"));
    ~StandInFfmpeg();

    // A probe of the input after "-i" whose output reaches the reader in two
    // pieces, cut inside the "Duration:" value of a 30 s file: the first piece is written at once,
    // the second only once a file exists at markerPath.
    static QByteArray probeInTwoPieces(const QString &markerPath);

    // The installed ffmpeg, allowed to write files of at most kilobytes: a
    // larger write fails as on a full disk, and ffmpeg still exits with 0.
    static QByteArray installedWithFileLimit(int kilobytes);

    // The installed program, run once a file exists at releasePath: until
    // then the stand-in holds, with a file at heldPath, for 30 s at most,
    // after which it leaves a file at gaveUpPath and runs the program all
    // the same.
    static QByteArray installedOnceReleased(const QString &program, const QString &heldPath,
                                            const QString &releasePath, const QString &gaveUpPath);
    // The installed ffprobe with no packet flagged as a keyframe, as in a
    // stream whose writer does not mark them.
    static QByteArray ffprobeWithoutKeyframes();

private:
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};
