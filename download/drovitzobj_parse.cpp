#include "download/drovitzobj.h"

#include "download/dlformatitem.h"
#include "download/dljsondata.h"
#include "platform/toolprocess.h"

#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace {

// The band factors are single-precision constants, as the progress figures
// of earlier releases were computed with them.
const double kVideoBandFactor = double(0.9f);
const double kAudioBandFactor = double(0.08f);
const double kAudioBandStart = 9000.0;
const double kAudioBandEnd = 9800.0;

// Classic youtube-dl and yt-dlp name the multi-part counter differently.
const char *const kPartCounterMarkers[] = {"[download] Downloading video", "[download] Downloading item"};

QString textUpToNul(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes.constData(), int(qstrnlen(bytes.constData(), bytes.size())));
}

// yt-dlp pads the fields of a progress line and writes "~ 1.00MiB" for an
// estimated size; the fields are read by the words that introduce them.
QStringList progressFields(const QString &piece)
{
    static const QRegularExpression blanks("\\s+");
    QStringList fields = piece.split(blanks, Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < fields.size(); ++i) {
        if (fields[i] == "~")
            fields[i] += fields.takeAt(i + 1);
    }
    return fields;
}

QString fieldAfter(const QStringList &fields, const QString &word, int from)
{
    const int at = fields.indexOf(word, from);
    return at >= 0 && at + 1 < fields.size() ? fields[at + 1] : QString();
}

bool readPercent(const QString &field, double &percent)
{
    bool isNumber = false;
    percent = field.trimmed().toDouble(&isNumber);
    return isNumber && std::isfinite(percent);
}

bool isDigitFirst(const QString &text)
{
    return !text.isEmpty() && text.at(0).isDigit();
}

} // namespace

void DrovitzObj::downLoadThread_StandardOutput()
{
    if (m_killed)
        return;
    const QString standardOutput = textUpToNul(downLoadThread->readAllStandardOutput());
    const QString standardError = textUpToNul(downLoadThread->readAllStandardError());
    for (const QString &text : {standardOutput, standardError}) {
        if (!text.isEmpty())
            qDebug("%s", qUtf8Printable(text));
    }
    if (isUseYouget()) {
        dispatchYougetOutput(standardOutput, standardError);
        return;
    }
    switch (m_runType) {
    case 6:
        m_output += standardOutput;
        break;
    case 4:
        m_subListOutput += standardOutput;
        break;
    case 3:
    case 5:
        if (standardError.size() > 4)
            parseDownloadLine(m_runJson, standardError);
        parseDownloadLine(m_runJson, standardOutput);
        if (!standardOutput.isEmpty() && dlThread_Timer->isActive())
            dlThread_Timer->stop();
        break;
    case 1:
        if (standardError.size() > 4)
            checkErrorString(standardError);
        checkErrorString(standardOutput);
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
    const QString trimmed = text.trimmed();
    if (trimmed.contains("ERROR: requested format not available")
        || trimmed.contains("Requested format is not available")
        || trimmed.contains("ERROR: unable to download video data: HTTP Error 404: Not Found")) {
        m_formatUnavailable = true;
    } else if (trimmed.contains("Got server HTTP error:")) {
        // The tool retries this one itself.
    } else if (trimmed.contains("ERROR: unable to download video data:")) {
        // Stopped from the event loop so that the finish handler never runs
        // inside this parse.
        QTimer::singleShot(0, this, [this] { downLoadThread->terminateGroup(400); });
    }
    if (m_partIndex >= 0)
        countDownloadPart(text);
    for (const QString &piece : text.split("[download]"))
        parseDownloadProgress(djson, piece);
    static const QRegularExpression lineBreaks("[\r\n]");
    for (const QString &line : text.split(lineBreaks))
        parseAria2Progress(djson, line);
    if (dlThread_Timer->isActive())
        dlThread_Timer->stop();
}

void DrovitzObj::countDownloadPart(const QString &text)
{
    for (const char *marker : kPartCounterMarkers) {
        const int at = text.indexOf(QLatin1String(marker), 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const int start = at + int(qstrlen(marker));
        const int end = text.indexOf('\n', start);
        const QStringList numbers = text.mid(start, end < 0 ? -1 : end - start).split("of");
        if (numbers.size() != 2)
            return;
        const int number = numbers[0].trimmed().toInt();
        const int count = numbers[1].trimmed().toInt();
        if (number > 0)
            m_partIndex = number - 1;
        if (count > 0)
            m_partCount = count;
        return;
    }
}

void DrovitzObj::parseDownloadProgress(DLJsonData *djson, const QString &piece)
{
    if (!djson || !piece.trimmed().contains("of"))
        return;
    const QStringList fields = progressFields(piece);
    if (fields.size() < 3 || fields[1].toLower() != "of")
        return;
    double percent = 0.0;
    if (fields[0].indexOf('%') > 0 && readPercent(QString(fields[0]).remove('%'), percent)) {
        if (percent >= 100.0)
            m_completeSeen = true;
        updateDownloadProgress(djson, percent);
    }
    if (m_completeSeen)
        return;
    const QString size = fields[2];
    if (size.contains('i') && m_runType == 3 && djson->m_selected && djson->m_selected->totalFilesize == 0) {
        const qint64 bytes = sizeStringToBytes(QString(size).remove('i').remove('~').remove(' '));
        if (bytes > 0)
            djson->m_selected->filesize = bytes;
    }
    const QString speed = fieldAfter(fields, "at", 3).remove('i');
    if (isDigitFirst(speed))
        djson->m_speedText = speed;
    const QString eta = fieldAfter(fields, "ETA", 3).trimmed();
    if (!eta.isEmpty())
        djson->m_etaText = eta;
}

// Video fills 0-9000 (split evenly over the parts), the separate audio
// 9000-9800; the tool's own lines never move progress back.
void DrovitzObj::updateDownloadProgress(DLJsonData *djson, double percent)
{
    percent = qBound(0.0, percent, 100.0);
    if (m_runType == 3) {
        double value = percent * 100.0 * kVideoBandFactor;
        if (m_partIndex >= 0) {
            const double share = 90.0 / qMax(1, m_partCount);
            value = percent * share + m_partIndex * share * 100.0;
        }
        if (value > djson->m_progress)
            djson->m_progress = value;
    } else if (m_runType == 5) {
        const double value = kAudioBandStart + percent * 100.0 * kAudioBandFactor;
        djson->m_progress = qMin(qMax(value, djson->m_progress), kAudioBandEnd);
    }
}

void DrovitzObj::parseAria2Progress(DLJsonData *djson, const QString &line)
{
    if (!djson || line.isEmpty() || line.contains("[FileAlloc:"))
        return;
    for (const QString &rawField : line.split(' ')) {
        const QString field = rawField.trimmed();
        if (field.startsWith("DL:") && field.contains("iB")) {
            djson->m_speedText = QString(field).remove("DL:").remove('i').remove(']').trimmed() + "/s";
        } else if (field.contains("[#")) {
            continue;
        } else if (field.contains("iB/") && field.contains("iB(")) {
            bool isNumber = false;
            const int percent = field.mid(field.indexOf('(') + 1).remove(']').remove("%)").trimmed().toInt(&isNumber);
            if (!isNumber)
                continue;
            if (percent == 100)
                m_completeSeen = true;
            updateDownloadProgress(djson, percent);
        }
    }
}

void DrovitzObj::checkErrorString(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.contains("ERROR: This playlist does not exist.")) {
        QUrl url(m_url);
        QUrlQuery query(url);
        bool changed = false;
        for (const char *name : {"index", "t", "list"}) {
            if (query.hasQueryItem(name)) {
                query.removeQueryItem(name);
                changed = true;
            }
        }
        if (changed) {
            url.setQuery(query);
            m_url = url.toString();
        }
    } else if (trimmed.contains("ERROR: Cannot write metadata to JSON file")) {
        // Harmless: the info JSON is written again on the next run.
    } else if (trimmed.contains("Refetching age-gated info webpage")) {
        m_ageGated = true;
    }
}

void DrovitzObj::dispatchYougetOutput(const QString &standardOutput, const QString &standardError)
{
    Q_UNUSED(standardError)
    if (m_runType == 1 || m_runType == 6)
        m_output += standardOutput;
    else if (m_runType == 3 || m_runType == 5)
        parseYougetProgress(m_runJson, standardOutput);
}

// you-get counts a download as done at 99 % and its percent may go back
// when it moves on to the next stream.
void DrovitzObj::parseYougetProgress(DLJsonData *djson, const QString &text)
{
    if (!djson || text.isEmpty())
        return;
    for (const QString &line : text.split('\n')) {
        const int percentAt = line.indexOf('%');
        double percent = 0.0;
        if (percentAt <= 0 || !readPercent(line.left(percentAt), percent))
            continue;
        if (percent >= 99.0)
            m_completeSeen = true;
        djson->m_progress = percent * 100.0;
        QString speed = line.right(8).remove(' ');
        if (speed.indexOf("/s", 0, Qt::CaseInsensitive) <= 0)
            continue;
        while (speed.size() > 1 && !speed.at(0).isDigit())
            speed.remove(0, 1);
        djson->m_speedText = speed;
    }
}

qint64 DrovitzObj::sizeStringToBytes(const QString &text)
{
    QString value = text.toUpper();
    qint64 factor = 1;
    if (value.contains("MB")) {
        value.remove("MB");
        factor = 1048576;
    } else if (value.contains("GB")) {
        value.remove("GB");
        factor = 1073741824;
    } else if (value.contains("KB")) {
        value.remove("KB");
        factor = 1024;
    }
    bool isNumber = false;
    const double number = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(number))
        return 0;
    return DLJsonData::toInt64(number * double(factor));
}
