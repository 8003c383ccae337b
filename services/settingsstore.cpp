#include "services/settingsstore.h"

#include <QSettings>

namespace {
const char *const kOrganisation = "Tovanix";
const char *const kApplication = "Pomarel";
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
    for (const auto &value : values)
        settings.setValue(value.first, value.second);
    settings.sync();
    return settings.status() == QSettings::NoError;
}
