#pragma once

#include <QString>

// The two-letter interface language code, as last loaded; upper-cased in web
// addresses.
extern QString uiLanguageCode;

// The maker's hosts, each a setting with an https default, returned without a
// trailing "/".
// The web site with the help, support and home pages: setting "WebHost".
QString makerWebHost();
// The program's version service and download page: setting "UpdateHost".
QString makerUpdateHost();
// The downloader builds and their signatures: setting "ToolHost".
QString makerToolHost();

// base + "?id=pomarel" + extra + "&Lang=" + language + "&Platform=Win".
QString buildWebUrl(const QString &base, const QString &extra);
