#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The per-user settings store (organisation "Tovanix", application "Pomarel").
// Every call opens its own store object, so a value written is seen at once
// by the next reader, in this process or in halvery.

void setSettingValue(const QString &key, const QString &value);
QString getSettingValue(const QString &key, const QString &defaultValue = QString());

// Writes every key and value in order and flushes them to the store's file
// before returning, for a reader in another process that starts right after.
// False when the store could not be written; the values then stay as they
// were, in the file and for readers in this process.
bool storeSettingValues(const QList<QPair<QString, QString>> &values);
