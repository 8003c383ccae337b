/*
 * Handles each chunk of the running tool's output: both streams are logged and scanned for a
 * failure cause and a full disk, then sent by run type to collection, subtitle listing, progress
 * or info checks, or, for you-get, to its own dispatcher. Progress parsers take the record's
 * progress, speed and ETA, together with the object's part and completion state, as a
 * ProgressReading and write back what ProgressLineParser returns, so this state carries across
 * chunks.
 */
#include "download/drovitzobj.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "download/errorlineparser.h"
#include "download/progresslineparser.h"
#include "platform/clock.h"
#include "platform/toolprocess.h"
#include "services/formatting.h"

#include <QTimer>

void DrovitzObj::downLoadThread_StandardOutput()
{
    // A killed run's output is left unread.
    if (m_killed)
        return;
    const QString standardOutput = QString::fromUtf8(cutAtNul(downLoadThread->readAllStandardOutput()));
    const QString standardError = QString::fromUtf8(cutAtNul(downLoadThread->readAllStandardError()));
    for (const QString &text : {standardOutput, standardError}) {
        if (!text.isEmpty())
            qDebug("%s", qUtf8Printable(text));
        // Only a non-empty cause replaces the kept one, so the last error across chunks stays; the
        // full-disk flag is only ever set.
        const QString cause = ErrorLineParser::failureCause(text);
        if (!cause.isEmpty())
            m_toolFailureCause = cause;
        if (ErrorLineParser::reportsFullDisk(text))
            m_runFilledDisk = true;
    }
    if (isUseYouget()) {
        dispatchYougetOutput(standardOutput, standardError);
        return;
    }
    switch (m_runType) {
    case Run_List:
        m_output += standardOutput;
        break;
    case Run_SubtitleList:
        m_subListOutput += standardOutput;
        break;
    case Run_Video:
    case Run_Audio:
        // Standard error is parsed first, and only when it is longer than 4 characters.
        if (standardError.size() > 4)
            parseDownloadLine(m_runJson, standardError);
        parseDownloadLine(m_runJson, standardOutput);
        noteSubtitleWrites(standardOutput);
        if (!standardOutput.isEmpty() && dlThread_Timer->isActive())
            dlThread_Timer->stop();
        break;
    case Run_Info:
        if (standardError.size() > 4)
            checkErrorString(standardError);
        checkErrorString(standardOutput);
        // Info-run output is collected only for Bilibili links.
        if (isBilibiliUrl(m_url))
            m_output += standardOutput;
        break;
    default:
        break;
    }
}

void DrovitzObj::parseDownloadLine(DLJsonData *djson, const QString &text)
{
    if (!djson || text.isEmpty())
        return;
    const ProgressReading reading =
        ProgressLineParser::readDownloadOutput(text, m_runType, isSizeWanted(djson), progressReading(djson));
    applyProgressReading(djson, reading);
    // Stopped from the event loop so that the finish handler never runs
    // inside this parse.
    if (reading.stopRun)
        QTimer::singleShot(0, this, [this] { downLoadThread->terminateGroup(400); });
    if (dlThread_Timer->isActive())
        dlThread_Timer->stop();
}

void DrovitzObj::parseDownloadProgress(DLJsonData *djson, const QString &piece)
{
    // A piece goes through readDownloadPiece rather than readDownloadOutput; both results end in
    // applyProgressReading.
    if (djson)
        applyProgressReading(djson, ProgressLineParser::readDownloadPiece(piece, m_runType, isSizeWanted(djson),
                                                                          progressReading(djson)));
}

void DrovitzObj::parseAria2Progress(DLJsonData *djson, const QString &line)
{
    if (djson)
        applyProgressReading(djson, ProgressLineParser::readAria2Line(line, m_runType, progressReading(djson)));
}

// A size is wanted only for a selected format with no total size; djson must not be null.
bool DrovitzObj::isSizeWanted(const DLJsonData *djson)
{
    return djson->m_selected && djson->m_selected->totalFilesize == 0;
}

ProgressReading DrovitzObj::progressReading(const DLJsonData *djson) const
{
    ProgressReading reading;
    reading.progress = djson->m_progress;
    reading.speedText = djson->m_speedText;
    reading.etaText = djson->m_etaText;
    reading.completeSeen = m_completeSeen;
    reading.partIndex = m_partIndex;
    reading.partCount = m_partCount;
    reading.formatUnavailable = m_formatUnavailable;
    return reading;
}

void DrovitzObj::applyProgressReading(DLJsonData *djson, const ProgressReading &reading)
{
    djson->m_progress = reading.progress;
    djson->m_speedText = reading.speedText;
    djson->m_etaText = reading.etaText;
    // The speed time is stamped only when this reading found a speed.
    if (reading.speedRead)
        djson->m_speedReadAt = Clock::now();
    if (reading.selectedSize > 0)
        djson->m_selected->filesize = reading.selectedSize;
    m_completeSeen = reading.completeSeen;
    m_partIndex = reading.partIndex;
    m_partCount = reading.partCount;
    m_formatUnavailable = reading.formatUnavailable;
}

void DrovitzObj::checkErrorString(const QString &text)
{
    const ErrorLineReading reading = ErrorLineParser::readInfoRunOutput(text, m_url);
    // The link may come back without its list parts when the list does not exist; the age flag is
    // only ever set.
    m_url = reading.url;
    if (reading.ageGated)
        m_ageGated = true;
}

void DrovitzObj::dispatchYougetOutput(const QString &standardOutput, const QString &standardError)
{
    // Standard error is ignored; info and list runs collect standard output, and download runs
    // parse it as progress.
    Q_UNUSED(standardError)
    if (m_runType == Run_Info || m_runType == Run_List)
        m_output += standardOutput;
    else if (m_runType == Run_Video || m_runType == Run_Audio)
        parseYougetProgress(m_runJson, standardOutput);
}

void DrovitzObj::parseYougetProgress(DLJsonData *djson, const QString &text)
{
    if (djson && !text.isEmpty())
        applyProgressReading(djson, ProgressLineParser::readYougetOutput(text, progressReading(djson)));
}

qint64 DrovitzObj::sizeStringToBytes(const QString &text)
{
    return ProgressLineParser::sizeStringToBytes(text);
}
