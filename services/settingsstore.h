#pragma once

#include <QString>

// The per-user settings store (organisation "Tovanix", application "Pomarel").
// Every call opens its own store object, so a value written is seen at once
// by the next reader, in this process or in halvery.

void setSettingValue(const QString &key, const QString &value);
QString getSettingValue(const QString &key, const QString &defaultValue = QString());
