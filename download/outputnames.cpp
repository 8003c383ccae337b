/*
 * Names a download's files so that no existing file is replaced. outputStemTaken looks at the
 * video's possible names and at subtitles beside them. The numbered helpers try stem, then "stem
 * (0)", "stem (1)" and so on until a rule reports one free. cutToUtf8Bytes shortens a name by
 * whole characters to fit a byte budget.
 */
#include "download/outputnames.h"

#include "platform/noreplacemove.h"
#include "services/formatting.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool isSubtitleOf(const QString &entry, const QString &stem)
{
    return entry.startsWith(stem) && (entry.endsWith(QLatin1String(".vtt"), Qt::CaseInsensitive)
                                      || entry.endsWith(QLatin1String(".srt"), Qt::CaseInsensitive));
}

// The UTF-8 bytes of one UTF-16 unit that is not part of a surrogate pair;
// QString::toUtf8 writes an unpaired surrogate as "?".
int utf8Bytes(QChar unit)
{
    // ASCII takes one byte, and a lone surrogate takes the one "?" byte.
    if (unit.unicode() < 0x80 || unit.isSurrogate())
        return 1;
    return unit.unicode() < 0x800 ? 2 : 3;
}

} // namespace

QString cutToUtf8Bytes(QString name, int maxBytes)
{
    int bytes = 0;
    int kept = 0;
    while (kept < name.size()) {
        // A step of two units is counted as four bytes. "aé" with maxBytes 2 costs 1 then 3 bytes,
        // so only "a" stays.
        const int units = characterUnitsAt(name, kept);
        bytes += units == 2 ? 4 : utf8Bytes(name.at(kept));
        if (bytes > maxBytes)
            break;
        kept += units;
    }
    name.truncate(kept);
    return name;
}

bool outputStemTaken(const QString &stem, const QStringList &extensions)
{
    for (const QString &extension : extensions) {
        if (pathIsTaken(stem + "." + extension))
            return true;
    }
    const QFileInfo stemInfo(stem);
    // The trailing "." makes "clip.en.vtt" match stem "clip" while "clip2.en.vtt" does not. The
    // stem part is case-sensitive, the extension is not.
    const QString subtitleStem = stemInfo.fileName() + QLatin1Char('.');
    // Hidden and system entries are listed too, so none of them is missed.
    const QStringList entries =
        stemInfo.dir().entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString &entry : entries)
        if (isSubtitleOf(entry, subtitleStem))
            return true;
    return false;
}

QString firstFreePath(const std::function<QString(int number)> &candidate, const NameTakenRule &isTaken)
{
    int number = -1;
    QString path = candidate(number);
    while (isTaken(path))
        path = candidate(++number);
    return path;
}

QString numberedStem(const QString &stem, int number)
{
    // Put together piece by piece: the stem is the user's text.
    return number < 0 ? stem : stem + " (" + QString::number(number) + ")";
}

QString freeNumberedStem(const QString &stem, const NameTakenRule &isTaken)
{
    return firstFreePath([&](int number) { return numberedStem(stem, number); }, isTaken);
}

QString freeNumberedPath(const QString &stem, const QString &extension, const NameTakenRule &isTaken)
{
    const QString dotExtension = "." + extension;
    // With "a.mp4" taken, the next try is "a (0).mp4".
    return freeNumberedStem(stem, [&](const QString &candidate) { return isTaken(candidate + dotExtension); })
           + dotExtension;
}
