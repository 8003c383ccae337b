#include "download/subtitleplacement.h"

#include "download/ffmpegfilejob.h"
#include "download/history/itemfinishrecord.h"
#include "download/mediainput.h"
#include "platform/noreplacemove.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QThread>

namespace {

// What the srt copy may hold of the GUI thread; a slower ffmpeg finishes
// later on its own.
constexpr int srtCopyWaitMs = 1000;
// What it may take on another thread (the history's load), far above what a
// subtitle's copy needs; a slower one is stopped.
constexpr int srtCopyWaitOffGuiMs = 60000;

QString subtitlesKey(const QString &workPath)
{
    return ItemFinishRecord::recordKey("placingsubtitles", workPath);
}

// The cache folder's path of the download's files up to their suffixes.
QString cacheStemOf(const QString &workPath)
{
    const QFileInfo work(workPath);
    return work.path() + "/" + work.baseName() + ".";
}

} // namespace

void SubtitlePlacement::record(QSettings &config, const QString &workPath, const QStringList &suffixes)
{
    QStringList recorded = config.value(subtitlesKey(workPath)).toStringList();
    const int before = recorded.size();
    for (const QString &suffix : suffixes) {
        if (!recorded.contains(suffix))
            recorded.append(suffix);
    }
    if (recorded.size() > before)
        config.setValue(subtitlesKey(workPath), recorded);
}

QStringList SubtitlePlacement::placeBeside(QSettings &config, const QString &workPath, const QString &outputPath)
{
    const QString cacheStem = cacheStemOf(workPath);
    // The video is in place already, maybe converted: its own extension goes.
    const QString outputStem = outputPath.left(outputPath.lastIndexOf('.') + 1);
    // Recorded before any moves, so that a start after a stop still places them.
    record(config, workPath, cachedVttSuffixes(workPath));
    config.sync();
    QStringList unsaved;
    for (const QString &suffix : config.value(subtitlesKey(workPath)).toStringList()) {
        if (!place(cacheStem + suffix, outputStem + suffix))
            unsaved.append(suffix.left(suffix.lastIndexOf('.')));
    }
    return unsaved;
}

// The WebVTT files of the download in the cache, also those of a run whose
// writes were not recorded.
QStringList SubtitlePlacement::cachedVttSuffixes(const QString &workPath)
{
    const QFileInfo work(workPath);
    const QString base = work.baseName();
    QStringList suffixes;
    for (const QFileInfo &file : QDir(work.path()).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks)) {
        if (file.baseName() == base && file.suffix().toLower() == "vtt")
            suffixes.append(file.completeSuffix());
    }
    return suffixes;
}

bool SubtitlePlacement::place(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile()) {
        // Moved before a stop: only its srt copy may be missing.
        if (QFileInfo(target).isFile()) {
            makeSrtCopy(target);
            return true;
        }
        qWarning("the downloader could not write the subtitle %s", qUtf8Printable(source));
        return false;
    }
    if (!moveWithoutReplacing(source, target)) {
        qWarning("cannot move the subtitle %s to %s", qUtf8Printable(source), qUtf8Printable(target));
        QFile::remove(source);
        return false;
    }
    makeSrtCopy(target);
    return true;
}

void SubtitlePlacement::makeSrtCopy(const QString &subtitlePath)
{
    const QFileInfo subtitle(subtitlePath);
    if (subtitle.suffix().compare("srt", Qt::CaseInsensitive) == 0)
        return;
    // Whether ffmpeg reads the format (WebVTT, SSA) shows in whether the
    // copy is made; one it does not read (TTML, the downloader's own json3)
    // stays as it is. The copy belongs to the program, not to whoever placed
    // the subtitle: the finished item may leave the list, and take its driver
    // with it, while it runs.
    const QString srtPath = subtitle.path() + "/" + subtitle.completeBaseName() + ".srt";
    const QStringList arguments = MediaInput::arguments(subtitlePath) << srtPath;
    QCoreApplication *program = QCoreApplication::instance();
    if (QThread::currentThread() == program->thread()) {
        FfmpegFileJob::run(arguments, srtPath, srtCopyWaitMs, program);
        return;
    }
    // The history's load runs no events: it waits for the copy, so that a
    // stop before its end leaves the finish, copy and all, to the next start.
    QObject owner;
    FfmpegFileJob::run(arguments, srtPath, srtCopyWaitOffGuiMs, &owner);
}
