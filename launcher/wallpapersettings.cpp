/*
 * Reads the four wallpaper values from a Qt settings store and turns the three numeric ones into
 * ints with an atoi-like parse.
 */
#include "launcher/wallpapersettings.h"

#include <QFileInfo>
#include <QSettings>

#include <cstdio>
#include <limits>

bool WallpaperSettings::readWallpaperSettings()
{
    QSettings store(QStringLiteral("Tovanix"), QStringLiteral("Pomarel"));
    // Checked first, so a missing store returns false without a message.
    if (!QFileInfo::exists(store.fileName()))
        return false;
    if (store.status() != QSettings::NoError) {
        std::printf("Error: the wallpaper settings cannot be read (%d)\n", static_cast<int>(store.status()));
        return false;
    }
    videoPath = store.value(QStringLiteral("WallpaperCurrentVideo")).toString();
    keepAudio = leadingNumber(store.value(QStringLiteral("WallpaperKeepAudio")).toString());
    showStyle = leadingNumber(store.value(QStringLiteral("WallpaperCurrentTpye")).toString());
    enabled = leadingNumber(store.value(QStringLiteral("WallpaperEnable")).toString());
    return true;
}

int WallpaperSettings::leadingNumber(const QString &text)
{
    int position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == QLatin1Char('+') || text.at(position) == QLatin1Char('-')))
        negative = text.at(position++) == QLatin1Char('-');
    qint64 magnitude = 0;
    // limit is one past INT_MAX so that a negative value can reach INT_MIN. magnitude never grows
    // past it, so nothing overflows. For example, "-99999999999" gives INT_MIN, "99999999999"
    // gives INT_MAX, and " +12abc" gives 12.
    const qint64 limit = qint64(std::numeric_limits<int>::max()) + 1;
    for (; position < text.size() && text.at(position) >= QLatin1Char('0') && text.at(position) <= QLatin1Char('9'); ++position)
        magnitude = qMin(limit, magnitude * 10 + text.at(position).digitValue());
    const qint64 value = negative ? -magnitude : qMin(magnitude, limit - 1);
    return static_cast<int>(value);
}
