#include "download/mediainput.h"

namespace {

// Containers and raw streams that hold their own samples and never open
// another file: nothing here follows a list, a manifest or a file pattern.
const char *const kMediaDemuxers =
    "mov,matroska,webm,avi,flv,mpegts,mpeg,mpegvideo,asf,rm,ogg,nut,mxf,dv,m4v,h264,hevc,ivf,"
    "mp3,aac,ac3,eac3,dts,flac,wav,w64,aiff,amr,ape,caf,mpc,mpc8,tta,wv,iff,"
    "srt,webvtt,ass,subviewer,microdvd,sami";

QStringList withWhitelist(const QString &demuxers, const QString &path)
{
    return {QStringLiteral("-format_whitelist"), demuxers, QStringLiteral("-i"), path};
}

} // namespace

QStringList MediaInput::arguments(const QString &path)
{
    return withWhitelist(mediaDemuxers(), path);
}

QStringList MediaInput::pictureArguments(const QString &path)
{
    // ffmpeg takes a named picture file with its image reader, which would
    // read a numbered sequence for a name holding a pattern: it reads the one
    // file named here, decoded as its extension says, or nothing.
    return QStringList{QStringLiteral("-f"), QStringLiteral("image2"), QStringLiteral("-pattern_type"),
                       QStringLiteral("none")}
           + withWhitelist(QStringLiteral("image2"), path);
}

QString MediaInput::mediaDemuxers()
{
    return QString::fromLatin1(kMediaDemuxers);
}
