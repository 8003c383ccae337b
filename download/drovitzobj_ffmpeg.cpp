// The ffmpeg jobs of a download: merge or conversion, the audio probe, the
// join of downloaded parts and the remux of a stream in the wrong container.
#include "download/drovitzobj.h"

#include "download/concatlistfile.h"
#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/errorlineparser.h"
#include "download/ffmpegcommandline.h"
#include "download/ffmpegjobrunner.h"
#include "download/ffmpegoutputreader.h"
#include "download/history/cachedfiles.h"
#include "download/partfilenames.h"
#include "download/workfilelisting.h"
#include "platform/clock.h"
#include "platform/noreplacemove.h"
#include "services/formatting.h"
#include "services/toolpaths.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {
enum FfmpegJob { MergeJob = 0, JoinJob = 1, RemuxJob = 2 };

// Far past what ffmpeg needs to list a file on a loaded machine: only a
// guard against one that never answers (a file that never ends).
const int kListingLimitMs = 300000;
const int kStartTimeoutMs = 10000;
}

void DrovitzObj::convertVideoAndAudio(DLJsonData *djson)
{
    qDebug("convertVideoAndAudio 0\n");
    abandonFfmpegJob();
    m_ffmpegJob = MergeJob;
    FfmpegCommandLine::MergeRequest request = mergeRequest(djson);
    // Only the audio run's finish merges; a conversion after a download that
    // has its own sound must not pick up the audio file of an earlier run.
    if (m_runType == Run_Audio)
        request.audioPath = m_audioFile;

    m_ffmpegInputs = QStringList{request.videoPath};
    m_convertInputBytes = QFileInfo(request.videoPath).size();
    if (!request.audioPath.isEmpty()) {
        qDebug("convertVideoAndAudio audiofilename: %s\n", qUtf8Printable(request.audioPath));
        m_ffmpegInputs << request.audioPath;
        m_convertInputBytes += QFileInfo(request.audioPath).size();
    }

    const FfmpegCommandLine::MergePlan plan = FfmpegCommandLine::merge(request);
    if (!plan.finalExtension.isEmpty())
        djson->m_outputPath = convertedOutputPath(djson, plan.finalExtension);
    m_convertOutput = plan.tempOutput;
    QFile::remove(m_convertOutput);
    qDebug("outfile:%s", qUtf8Printable(m_convertOutput));
    startFfmpegJob(plan.arguments);
}

FfmpegCommandLine::MergeRequest DrovitzObj::mergeRequest(DLJsonData *djson) const
{
    FfmpegCommandLine::MergeRequest request;
    request.videoPath = djson->m_workPath;
    request.convertFormat = m_convertFormat;
    request.support360VR = downloadOptions().support360VR;
    request.fromInfoJson = djson->m_fromInfoJson;
    request.optimizingAudio = downloadOptions().optimizingAudio;
    return request;
}

QString DrovitzObj::convertedOutputPath(DLJsonData *djson, const QString &extension) const
{
    if (djson->m_outputPath.isEmpty())
        return uniqueOutputPath(djson, extension);
    const QFileInfo chosen(djson->m_outputPath);
    const QString path = chosen.path() + "/" + chosen.completeBaseName() + "." + extension;
    return pathIsTaken(path) ? uniqueOutputPath(djson, extension) : path;
}

void DrovitzObj::concatParts(DLJsonData *djson)
{
    abandonFfmpegJob();
    m_ffmpegJob = JoinJob;
    m_convertOutput = tempFilePath(djson, QString());
    QFile::remove(m_convertOutput);
    QStringList segmentNames;
    m_ffmpegInputs.clear();
    m_joinSegments.clear();
    for (int index = 0; index < m_partRecords.size(); ++index) {
        const QString part = PartFileNames::partPath(djson->m_workPath, index + 1);
        const QString segmentName = PartFileNames::segmentName(index, partExtension(index, djson));
        const QString segment = m_itemFolder + "/" + segmentName;
        QFile::remove(segment);
        m_ffmpegInputs << part;
        m_joinSegments << segment;
        segmentNames << segmentName;
        if (!QFile::copy(part, segment)) {
            qWarning("concatParts: cannot copy %s to %s", qUtf8Printable(part), qUtf8Printable(segment));
            endFfmpegJob(false);
            return;
        }
    }

    if (!ConcatListFile::write(concatListPath(), segmentNames)) {
        qWarning("concatParts: cannot write %s", qUtf8Printable(concatListPath()));
        endFfmpegJob(false);
        return;
    }
    startFfmpegJob(FfmpegCommandLine::join(concatListPath(), m_convertOutput));
}

bool DrovitzObj::checkVideoHadAudioString(DLJsonData *djson)
{
    if (!djson || !djson->m_selected)
        return true;
    if (djson->m_selected->height > 1079) {
        qDebug("checkVideoHadAudioString return false");
        return false;
    }
    qDebug("checkVideoHadAudioString <1080 ");

    // The listing was waited for whole (listWorkFile): no answer read from its timing.
    const QString output = m_workFileListing->path() == djson->m_workPath ? m_workFileListing->output() : QString();
    if (output.isEmpty()) {
        qDebug("checkVideoHadAudioString getinfo null");
        qDebug("checkVideoHadAudioString return false");
        return false;
    }
    qDebug("%s", qUtf8Printable(output));
    const bool hasAudio = FfmpegOutputReader::hasAudioStream(output);
    qDebug(hasAudio ? "checkVideoHadAudioString return true" : "checkVideoHadAudioString return false");
    return hasAudio;
}

void DrovitzObj::listWorkFile()
{
    // One listing serves the sound, the streams and the container; it may
    // take long on a busy machine, and the window goes on meanwhile.
    m_workFileListing->start(m_runJson->m_workPath, Clock::scaledInterval(kListingLimitMs));
}

void DrovitzObj::refuseWorkFile()
{
    switch (m_workFileListing->failure()) {
    case WorkFileListing::Failure::NotStarted:
        m_errorText = tr("ffmpeg could not be started to read the downloaded file.");
        break;
    case WorkFileListing::Failure::NotInTime:
        m_errorText = tr("The downloaded file could not be read in time.");
        break;
    case WorkFileListing::Failure::None:
        qWarning("%s holds no picture or sound stream", qUtf8Printable(m_runJson->m_workPath));
        m_errorText = tr("The downloaded file holds no video or sound that can be read.");
        break;
    }
    failDownload();
}

SavedExtension::Choice DrovitzObj::workFileContainer() const
{
    const QString &listing = m_workFileListing->output();
    return SavedExtension::forFile(FfmpegOutputReader::inputFormat(listing), FfmpegOutputReader::soundCodec(listing),
                                   QFileInfo(m_runJson->m_workPath).suffix(), FfmpegOutputReader::hasVideoStream(listing));
}

void DrovitzObj::remuxWorkFile(DLJsonData *djson, const QString &extension)
{
    qDebug("remux: %s holds a transport stream", qUtf8Printable(djson->m_workPath));
    abandonFfmpegJob();
    m_ffmpegJob = RemuxJob;
    m_ffmpegInputs = QStringList{djson->m_workPath};
    m_convertInputBytes = QFileInfo(djson->m_workPath).size();
    const FfmpegCommandLine::MergePlan plan = FfmpegCommandLine::remux(djson->m_workPath, extension);
    djson->m_outputPath = convertedOutputPath(djson, extension);
    m_convertOutput = plan.tempOutput;
    QFile::remove(m_convertOutput);
    startFfmpegJob(plan.arguments);
}

void DrovitzObj::parseFfmpegProgress(const QString &text)
{
    if (!m_runJson)
        return;
    m_runJson->m_progress = FfmpegOutputReader::progress(text, m_convertInputBytes, m_runJson->m_progress);
}

void DrovitzObj::convertProcess_StandardOutput_slots()
{
    if (m_killed || m_ffmpegJobAbandoned)
        return;
    parseFfmpegProgress(convertJob->readOutput());
}

void DrovitzObj::convertProcess_Finished(int index)
{
    if (ffmpegFinishIgnored())
        return;
    if (m_ffmpegJob == JoinJob) {
        conncatProcess_Finished(index);
        return;
    }
    if (!ffmpegJobSucceeded(index)) {
        if (m_ffmpegJob == RemuxJob)
            dropUnremuxableWorkFile();
        endFfmpegJob(false);
        return;
    }
    moveConvertOutputIntoPlace();
}

void DrovitzObj::dropUnremuxableWorkFile()
{
    // A full disk may let the next attempt remux it; a stream that cannot be
    // copied into its container is fetched again instead.
    if (convertJob->reportedWriteFailure())
        return;
    qWarning("remux failed: %s is fetched again", qUtf8Printable(m_runJson->m_workPath));
    removeCachedFiles(m_ffmpegInputs);
}

void DrovitzObj::conncatProcess_Finished(int index)
{
    if (ffmpegFinishIgnored())
        return;
    // ffmpeg still ends with code 0 after the parts before one it could not
    // open, so the exit code alone does not show the failure.
    const bool partUnread = FfmpegOutputReader::reportsUnopenedPart(convertJob->output());
    if (partUnread)
        qWarning("join: a part could not be read");
    if (partUnread || !ffmpegJobSucceeded(index)) {
        endFfmpegJob(false);
        return;
    }
    moveConvertOutputIntoPlace();
}

void DrovitzObj::startFfmpegJob(const QStringList &arguments)
{
    // A job that never starts sends no finished(); end the item here.
    if (!convertJob->startAndWait(arguments, m_convertOutput, kStartTimeoutMs))
        endFfmpegJob(false);
}

void DrovitzObj::abandonFfmpegJob()
{
    // A job of a stopped item may still run; its finish must not end the new job.
    m_ffmpegJobAbandoned = false;
    convertJob->abandon();
}

bool DrovitzObj::ffmpegFinishIgnored()
{
    if (m_killed || m_ffmpegJobAbandoned)
        return true;
    if (!m_runJson) {
        emit downloadFinished(nullptr);
        return true;
    }
    return false;
}

bool DrovitzObj::ffmpegJobSucceeded(int exitCode) const
{
    // A full disk leaves a cut file behind, and ffmpeg may still exit with 0.
    const bool succeeded = convertJob->exitedCleanly() && !convertJob->reportedWriteFailure()
                           && convertJob->outputLargerThan(0);
    if (!succeeded)
        qWarning("ffmpeg job failed: exit code %d, output %s", exitCode, qUtf8Printable(m_convertOutput));
    return succeeded;
}

void DrovitzObj::moveConvertOutputIntoPlace()
{
    moveIntoSaveFolder(m_convertOutput, QFileInfo(m_runJson->m_outputPath).suffix(),
                       &DrovitzObj::convertOutputMoved);
}

void DrovitzObj::convertOutputMoved(const QString &target, int error)
{
    if (target.isEmpty()) {
        qWarning("error: rename: %s,%s", qUtf8Printable(m_convertOutput), qUtf8Printable(m_saveFolder));
        keepSaveFolderFailure(error);
        endFfmpegJob(false);
        return;
    }
    qDebug("rename OK : %s,%s", qUtf8Printable(m_convertOutput), qUtf8Printable(target));
    if (m_runJson->m_selected) {
        const qint64 size = QFileInfo(target).size();
        m_runJson->m_selected->filesize = size;
        m_runJson->m_selected->totalFilesize = size;
    }
    if (!finishMoveIntoPlace(target)) {
        m_errorText = m_recordFailure;
        endFfmpegJob(false);
        return;
    }
    if (m_ffmpegJob == JoinJob) {
        keepSegmentsBesideOutput(m_runJson);
        QFile::remove(concatListPath());
    }
    // Copied across file systems, the output is still in the cache folder.
    m_runJson->m_cachedFiles = m_ffmpegInputs + QStringList{m_convertOutput};
    endFfmpegJob(true);
}

void DrovitzObj::endFfmpegJob(bool succeeded)
{
    if (!succeeded) {
        discardFfmpegJobFiles();
        // The room the job's output took is free again: only more lets the merge end.
        if (ErrorLineParser::reportsFullDisk(convertJob->output()))
            noteFullDisk(QFileInfo(m_convertOutput).absolutePath());
    }
    if (m_runJson) {
        m_runJson->m_status = succeeded ? 3 : 4;
        if (succeeded)
            m_runJson->m_progress = 10000;
    }
    emitDownloadFinished();
}

void DrovitzObj::discardFfmpegJobFiles()
{
    // The inputs stay for another attempt; what the job made is of no use.
    QFile::remove(m_convertOutput);
    if (m_ffmpegJob != JoinJob)
        return;
    for (const QString &segment : qAsConst(m_joinSegments))
        QFile::remove(segment);
    QFile::remove(concatListPath());
}

QString DrovitzObj::concatListPath() const
{
    return m_itemFolder + "/" + tempBaseName(QString()) + ".txt";
}

QString DrovitzObj::partExtension(int index, DLJsonData *djson) const
{
    const DLJsonData *part = m_partRecords.value(index);
    if (part && part->m_selected && !part->m_selected->ext.isEmpty())
        return part->m_selected->ext;
    return QFileInfo(djson->m_workPath).suffix();
}

void DrovitzObj::keepSegmentsBesideOutput(DLJsonData *djson)
{
    for (int index = 0; index < m_joinSegments.size(); ++index) {
        const QString &segment = m_joinSegments.at(index);
        const QString kept = PartFileNames::keptPartPath(djson->m_outputPath, QFileInfo(segment).suffix(), index + 1);
        if (!moveWithoutReplacing(segment, kept))
            qWarning("cannot keep part %s as %s", qUtf8Printable(segment), qUtf8Printable(kept));
    }
}
