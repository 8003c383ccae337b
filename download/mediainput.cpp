#include "download/mediainput.h"

namespace {

// Containers and raw streams that hold their own samples and never open
// another file: nothing here follows a list, a manifest or a file pattern.
const char *const kMediaDemuxers =
    "mov,matroska,webm,avi,flv,mpegts,mpeg,mpegvideo,asf,rm,ogg,nut,mxf,dv,m4v,h264,hevc,ivf,"
    "mp3,aac,ac3,eac3,dts,flac,wav,w64,aiff,amr,ape,caf,mpc,mpc8,tta,wv,iff,"
    "srt,webvtt,ass,subviewer,microdvd,sami";

// ffmpeg takes some JPEG files for the image2 reader; it reads a sequence
// only for a name with a pattern, and pictures are named by the program.
const char *const kPictureDemuxers = "image2,jpeg_pipe,png_pipe,webp_pipe,bmp_pipe,gif";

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
    return withWhitelist(QString::fromLatin1(kPictureDemuxers), path);
}

QString MediaInput::mediaDemuxers()
{
    return QString::fromLatin1(kMediaDemuxers);
}
