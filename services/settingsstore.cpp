#include "services/settingsstore.h"

#include <QSettings>

namespace {
const char *const kOrganisation = "Tovanix";
const char *const kApplication = "Pomarel";

// A store that failed to write keeps the new values in the process and
// writes them with the next value of any key; the old values (or none)
// take their place, so only what was written ever reaches the file.
void putBack(QSettings &settings, const QList<QPair<QString, QVariant>> &previous)
{
    for (const auto &value : previous) {
        if (value.second.isValid())
            settings.setValue(value.first, value.second);
        else
            settings.remove(value.first);
    }
}
}

void setSettingValue(const QString &key, const QString &value)
{
    QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    settings.setValue(key, value);
}

QString getSettingValue(const QString &key, const QString &defaultValue)
{
    QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    return settings.value(key, defaultValue).toString();
}

bool storeSettingValues(const QList<QPair<QString, QString>> &values)
{
    QSettings settings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
    QList<QPair<QString, QVariant>> previous;
    for (const auto &value : values) {
        previous << qMakePair(value.first, settings.value(value.first));
        settings.setValue(value.first, value.second);
    }
    settings.sync();
    if (settings.status() == QSettings::NoError)
        return true;
    putBack(settings, previous);
    return false;
}
