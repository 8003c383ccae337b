#pragma once

#include <QString>

// The two-letter interface language code, as last loaded; upper-cased in web
// addresses.
extern QString uiLanguageCode;

// The maker's web site, the setting "WebHost" (https by default), without a
// trailing "/".
QString makerWebHost();

// base + "?id=pomarel" + extra + "&Lang=" + language + "&Platform=Win".
QString buildWebUrl(const QString &base, const QString &extra);
