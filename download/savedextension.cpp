#include "download/savedextension.h"

#include "download/readerextensions.h"

namespace {

struct Container
{
    const char *demuxer;      // the first of ffmpeg's names for its reader
    const char *extensions;   // the usual names, the usual first; a transport stream may be copied into one
    const char *soundExtension;
    // Names it also goes by, of a kind of sound it holds or that sites
    // give it while ffmpeg lists them under no reader.
    const char *alsoNamed;
    // It reads a sound codec's bare stream, so its sound alone is named by
    // that codec's kind, not by the names the reader goes by.
    bool bareSound = false;
};

const Container kContainers[] = {
    {"mov", "mp4,m4a,mov,m4v,3gp,3g2", "m4a", ""},
    {"matroska", "mkv,webm,mka", "mka", "weba"},
    {"mpegts", "ts,m2ts,mts", "ts", ""},
    {"mpeg", "mpg,mpeg", "mpg", "vob"},
    {"ogg", "ogv,ogg,oga,opus", "ogg", ""},
    {"asf", "wmv,wma,asf", "wma", ""},
    {"flv", "flv", "flv", ""},
    {"avi", "avi", "avi", ""},
    // MPEG audio of any layer; "mpa" names one whose layer has no name of its own (layer I).
    {"mp3", "mp3", "mpa", "mp2", true},
    {"aac", "aac", "aac", "", true},
    {"flac", "flac", "flac", "", true},
    {"wav", "wav", "wav", ""},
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

QStringList namesOf(const Container &container)
{
    return extensionsOf(container) + QString::fromLatin1(container.alsoNamed).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

} // namespace

SavedExtension::Choice SavedExtension::forFile(const QString &demuxer, const QString &soundCodec,
                                               const QString &nameExtension, bool hasVideo)
{
    const QString own = nameExtension.toLower();
    const Container *container = containerOf(demuxer);
    if (container && container->bareSound && !hasVideo)
        return {bareSoundExtension(demuxer, soundCodec, own), false};
    if (ownExtensions(demuxer).contains(own))
        return {own, false};
    if (container && QLatin1String(container->demuxer) == QLatin1String("mpegts"))
        return {isKnownExtension(own) ? own : QString::fromLatin1(kRemuxExtension), true};
    return {usualExtension(demuxer, soundCodec, hasVideo), false};
}

QString SavedExtension::soundKindExtension(const QString &demuxer, const QString &soundCodec)
{
    const Container *container = containerOf(demuxer);
    return container && !soundCodec.isEmpty() && namesOf(*container).contains(soundCodec) ? soundCodec : QString();
}

QString SavedExtension::bareSoundExtension(const QString &demuxer, const QString &soundCodec, const QString &own)
{
    // ffmpeg's reader of MPEG audio goes by ".mp3" whatever the layer: only
    // the writer of the codec's own kind tells which names fit.
    if (ReaderExtensions::ofSoundWriter(soundCodec).contains(own))
        return own;
    return usualExtension(demuxer, soundCodec, false);
}

QStringList SavedExtension::ownExtensions(const QString &demuxer)
{
    const Container *container = containerOf(demuxer);
    return ReaderExtensions::of(demuxer) + (container ? namesOf(*container) : QStringList());
}

QString SavedExtension::usualExtension(const QString &demuxer, const QString &soundCodec, bool hasVideo)
{
    const QString soundKind = hasVideo ? QString() : soundKindExtension(demuxer, soundCodec);
    if (!soundKind.isEmpty())
        return soundKind;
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
