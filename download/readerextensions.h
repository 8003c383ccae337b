#pragma once

#include "download/ffmpegjobrunner.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The file extensions ffmpeg gives its reader of a container: the "Common
// extensions" that "ffmpeg -h demuxer=<name>" lists, with those of the writer
// of the same name ("-h muxer=<name>"), as some readers list none ("mpeg",
// "aiff"). And those of its writer of a sound codec's bare stream, the writer
// named after the codec that writes it by default ("-h muxer=mp2" for MPEG
// layer II sound): the names of that kind of sound. Each is read once in the
// program's run, without holding the caller.
class ReaderExtensions : public QObject
{
    Q_OBJECT
public:
    explicit ReaderExtensions(QObject *parent = nullptr);

    // Those read for the container ffmpeg names demuxer ("mov,mp4,m4a,3gp,3g2,mj2"),
    // by the first of its names; empty before they were read.
    static QStringList of(const QString &demuxer);
    // Those read for the writer of soundCodec's bare stream ("mp2,m2a,mpa"
    // for "mp2"); empty where ffmpeg has none ("mp1") or before they were read.
    static QStringList ofSoundWriter(const QString &soundCodec);

    // Reads those of demuxer and of soundCodec's writer unless they were
    // read before; ready() follows, at once when they are known. A running
    // read is dropped.
    void read(const QString &demuxer, const QString &soundCodec = QString());
    // Drops a running read: no ready() comes for it.
    void abandon();

signals:
    void ready();

private:
    // One "-h" of a read, and whose names it gives.
    struct Step
    {
        QString topic;   // "demuxer=mp3"
        bool ofSoundWriter = false;
    };

    void startStep();
    void stepFinished();
    void keep(const Step &step, const QString &help);

    FfmpegJobRunner m_job;
    QString m_name;
    QString m_soundCodec;
    QList<Step> m_steps;
    QStringList m_read;
};
