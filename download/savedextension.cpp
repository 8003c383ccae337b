#include "download/savedextension.h"

#include <QStringList>

namespace {

struct Container
{
    const char *demuxer;      // the first of ffmpeg's names for its reader
    const char *extensions;   // the extensions it goes by, the usual first
    const char *soundExtension;
};

const Container kContainers[] = {
    {"mov", "mp4,m4a,mov,m4v,3gp,3g2", "m4a"},
    {"matroska", "mkv,webm,mka", "mka"},
    {"mpegts", "ts,m2ts,mts", "ts"},
    {"mpeg", "mpg,mpeg", "mpg"},
    {"ogg", "ogv,ogg,oga,opus", "ogg"},
    {"asf", "wmv,wma,asf", "wma"},
    {"flv", "flv", "flv"},
    {"avi", "avi", "avi"},
    {"mp3", "mp3", "mp3"},
    {"aac", "aac", "aac"},
    {"flac", "flac", "flac"},
    {"wav", "wav", "wav"},
};

// The transport stream's streams go into a container a player takes as a file.
const char *const kRemuxExtension = "mp4";

const Container *containerOf(const QString &demuxer)
{
    const QString first = demuxer.section(QLatin1Char(','), 0, 0);
    for (const Container &container : kContainers) {
        if (first == QLatin1String(container.demuxer))
            return &container;
    }
    return nullptr;
}

QStringList extensionsOf(const Container &container)
{
    return QString::fromLatin1(container.extensions).split(QLatin1Char(','));
}

} // namespace

SavedExtension::Choice SavedExtension::forFile(const QString &demuxer, const QString &nameExtension,
                                                       bool hasVideo)
{
    const QString own = nameExtension.toLower();
    const Container *container = containerOf(demuxer);
    if (container && extensionsOf(*container).contains(own))
        return {own, false};
    if (container && QLatin1String(container->demuxer) == QLatin1String("mpegts"))
        return {isKnownExtension(own) ? own : QString::fromLatin1(kRemuxExtension), true};
    return {usualExtension(demuxer, hasVideo), false};
}

QString SavedExtension::usualExtension(const QString &demuxer, bool hasVideo)
{
    const Container *container = containerOf(demuxer);
    if (!container)   // a raw stream: its reader's name is its usual extension ("h264", "ac3")
        return demuxer.section(QLatin1Char(','), 0, 0);
    return hasVideo ? extensionsOf(*container).first() : QString::fromLatin1(container->soundExtension);
}

bool SavedExtension::isKnownExtension(const QString &extension)
{
    for (const Container &container : kContainers) {
        if (extensionsOf(container).contains(extension))
            return true;
    }
    return false;
}
