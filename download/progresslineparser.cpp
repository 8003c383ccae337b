/*
 * Reads chunks of downloader, aria2c and you-get output into a ProgressReading that is passed in
 * by value and returned updated. readDownloadOutput applies the error rules and the part counter,
 * then reads each "[download]" piece and each line as aria2c output. The download and aria2c
 * readers move progress through updateProgress, which maps a percent into the band of the run
 * type. Once completeSeen is set, later pieces no longer update size, speed or ETA.
 */
#include "download/progresslineparser.h"

#include "download/dljsondata.h"

#include <QRegularExpression>
#include <QStringList>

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

// yt-dlp pads the fields of a progress line and writes "~ 1.00MiB" for an
// estimated size; the fields are read by the words that introduce them.
QStringList progressFields(const QString &piece)
{
    // Each static regular expression is built once and reused on every call.
    static const QRegularExpression blanks("\\s+");
    QStringList fields = piece.split(blanks, Qt::SkipEmptyParts);
    // A lone "~" is joined to the next field, so " 12.5% of ~ 1.00MiB at" gives "12.5%", "of",
    // "~1.00MiB", "at", which keeps "of" at index 1.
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

void readErrorRules(const QString &text, ProgressReading &reading)
{
    const QString trimmed = text.trimmed();
    // The format-unavailable checks come first because the 404 line also contains the generic
    // "unable to download video data:" text that stops the run.
    if (trimmed.contains("ERROR: requested format not available")
        || trimmed.contains("Requested format is not available")
        || trimmed.contains("ERROR: unable to download video data: HTTP Error 404: Not Found")) {
        reading.formatUnavailable = true;
    } else if (trimmed.contains("Got server HTTP error:")) {
        // The tool retries this one itself.
    } else if (trimmed.contains("ERROR: unable to download video data:")) {
        reading.stopRun = true;
    }
}

void countDownloadPart(const QString &text, ProgressReading &reading)
{
    for (const char *marker : kPartCounterMarkers) {
        const int at = text.indexOf(QLatin1String(marker), 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const int start = at + int(qstrlen(marker));
        const int end = text.indexOf('\n', start);
        // The text after the marker, up to the line end, is split on "of": " 2 of 5" gives
        // partIndex 1 and partCount 5. Any extra "of" gives more than two pieces and ends the
        // search without trying the other marker.
        const QStringList numbers = text.mid(start, end < 0 ? -1 : end - start).split("of");
        if (numbers.size() != 2)
            return;
        const int number = numbers[0].trimmed().toInt();
        const int count = numbers[1].trimmed().toInt();
        if (number > 0)
            reading.partIndex = number - 1;
        if (count > 0)
            reading.partCount = count;
        return;
    }
}

// The tool's own lines never move progress back.
void updateProgress(double percent, int runType, ProgressReading &reading)
{
    percent = qBound(0.0, percent, 100.0);
    if (runType == 3) {
        // For a single file, 100 % reaches about 9000. For parts, each part gets an equal share:
        // with 3 parts, part index 1 at 50 % gives 50*30 + 1*30*100 = 4500.
        double value = percent * 100.0 * kVideoBandFactor;
        if (reading.partIndex >= 0) {
            const double share = 90.0 / qMax(1, reading.partCount);
            value = percent * share + reading.partIndex * share * 100.0;
        }
        if (value > reading.progress)
            reading.progress = value;
    } else if (runType == 5) {
        // Audio maps 0-100 % onto 9000-9800, so 50 % gives 9400; the result is capped at 9800. Run
        // types other than 3 and 5 leave progress unchanged.
        const double value = kAudioBandStart + percent * 100.0 * kAudioBandFactor;
        reading.progress = qMin(qMax(value, reading.progress), kAudioBandEnd);
    }
}

} // namespace

namespace ProgressLineParser {

ProgressReading readDownloadOutput(const QString &text, int runType, bool sizeWanted, ProgressReading reading)
{
    // stopRun is cleared first, so it reflects only this chunk.
    reading.stopRun = false;
    readErrorRules(text, reading);
    // The part counter is read only when the caller has already marked the item as multi-part.
    if (reading.partIndex >= 0)
        countDownloadPart(text, reading);
    for (const QString &piece : text.split("[download]"))
        reading = readDownloadPiece(piece, runType, sizeWanted, reading);
    static const QRegularExpression lineBreaks("[\r\n]");
    // Every line is also tried as aria2c output, whatever tool wrote the chunk.
    for (const QString &line : text.split(lineBreaks))
        reading = readAria2Line(line, runType, reading);
    return reading;
}

ProgressReading readDownloadPiece(const QString &piece, int runType, bool sizeWanted, ProgressReading reading)
{
    if (!piece.trimmed().contains("of"))
        return reading;
    const QStringList fields = progressFields(piece);
    // A progress piece reads "<percent> of <size> ..."; anything else is ignored.
    if (fields.size() < 3 || fields[1].toLower() != "of")
        return reading;
    double percent = 0.0;
    if (fields[0].indexOf('%') > 0 && readPercent(QString(fields[0]).remove('%'), percent)) {
        if (percent >= 100.0)
            reading.completeSeen = true;
        updateProgress(percent, runType, reading);
    }
    if (reading.completeSeen)
        return reading;
    const QString size = fields[2];
    // An 'i' marks a binary unit; "~1.00MiB" becomes "1.00MB", which gives 1048576 bytes.
    if (size.contains('i') && runType == 3 && sizeWanted) {
        const qint64 bytes = sizeStringToBytes(QString(size).remove('i').remove('~').remove(' '));
        if (bytes > 0)
            reading.selectedSize = bytes;
    }
    // The search starts at field 3, past the percent, "of" and size fields; "1.50MiB/s" is kept as
    // "1.50MB/s".
    const QString speed = fieldAfter(fields, "at", 3).remove('i');
    if (isDigitFirst(speed)) {
        reading.speedText = speed;
        reading.speedRead = true;
    }
    const QString eta = fieldAfter(fields, "ETA", 3).trimmed();
    if (!eta.isEmpty())
        reading.etaText = eta;
    return reading;
}

ProgressReading readAria2Line(const QString &line, int runType, ProgressReading reading)
{
    if (line.isEmpty() || line.contains("[FileAlloc:"))
        return reading;
    for (const QString &rawField : line.split(' ')) {
        const QString field = rawField.trimmed();
        // "DL:1.2MiB]" becomes "1.2MB/s".
        if (field.startsWith("DL:") && field.contains("iB")) {
            reading.speedText = QString(field).remove("DL:").remove('i').remove(']').trimmed() + "/s";
            reading.speedRead = true;
        } else if (field.contains("[#")) {
            continue;
        } else if (field.contains("iB/") && field.contains("iB(")) {
            bool isNumber = false;
            const int percent = field.mid(field.indexOf('(') + 1).remove(']').remove("%)").trimmed().toInt(&isNumber);
            if (!isNumber)
                continue;
            // Only exactly 100 counts as complete here.
            if (percent == 100)
                reading.completeSeen = true;
            updateProgress(percent, runType, reading);
        }
    }
    return reading;
}

// you-get counts a download as done at 99 % and its percent may go back
// when it moves on to the next stream.
ProgressReading readYougetOutput(const QString &text, ProgressReading reading)
{
    for (const QString &line : text.split('\n')) {
        const int percentAt = line.indexOf('%');
        double percent = 0.0;
        if (percentAt <= 0 || !readPercent(line.left(percentAt), percent))
            continue;
        if (percent >= 99.0)
            reading.completeSeen = true;
        // The progress is set outright, so it can go back, unlike the other readers.
        reading.progress = percent * 100.0;
        // The speed is taken from the line's last 8 characters with blanks removed, and only when
        // "/s" appears after its first character; leading non-digits are then stripped.
        QString speed = line.right(8).remove(' ');
        if (speed.indexOf("/s", 0, Qt::CaseInsensitive) <= 0)
            continue;
        while (speed.size() > 1 && !speed.at(0).isDigit())
            speed.remove(0, 1);
        reading.speedText = speed;
        reading.speedRead = true;
    }
    return reading;
}

qint64 sizeStringToBytes(const QString &text)
{
    // The units are checked as MB, then GB, then KB. Text with no unit uses a factor of 1, so
    // "1.5MB" gives 1572864 and "abc" gives 0.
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

} // namespace ProgressLineParser
