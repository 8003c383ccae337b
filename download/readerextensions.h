#pragma once

#include "download/ffmpegjobrunner.h"

#include <QObject>
#include <QString>
#include <QStringList>

// The file extensions ffmpeg gives its reader of a container: the "Common
// extensions" that "ffmpeg -h demuxer=<name>" lists, with those of the writer
// of the same name ("-h muxer=<name>"), as some readers list none ("mpeg",
// "aiff"). Each container's are read once in the program's run, without
// holding the caller.
class ReaderExtensions : public QObject
{
    Q_OBJECT
public:
    explicit ReaderExtensions(QObject *parent = nullptr);

    // Those read for the container ffmpeg names demuxer ("mov,mp4,m4a,3gp,3g2,mj2"),
    // by the first of its names; empty before they were read.
    static QStringList of(const QString &demuxer);

    // Reads them unless they were read before; ready() follows, at once
    // when they are known. A running read is dropped.
    void read(const QString &demuxer);
    // Drops a running read: no ready() comes for it.
    void abandon();

signals:
    void ready();

private:
    void startStep();
    void stepFinished();

    FfmpegJobRunner m_job;
    QString m_name;
    int m_step = 0;
    QStringList m_read;
};
