#pragma once

#include <QString>

// Where the program keeps things. Paths use "/" and carry no trailing "/".

// The per-user private folder of the program (mode 0700, owned by the user):
// the "Tovanix" folder in the user's cache location. Holds the log and the
// work folder. Empty when it cannot be made private.
QString getPrivateFolder();

// Where the private folder belongs, whether or not it can be used there.
QString privateFolderLocation();

// The work folder: getPrivateFolder() + "/temp", created when missing. The
// downloader updater keeps its copies here. Empty when it cannot be made
// private; callers then report that the work folder is unavailable.
QString getWorkTempFolder();

// The folder stored under key when that is an existing folder; otherwise the
// default Documents base + "Tovanix/Pomarel", created when missing.
QString getFolderSetting(const QString &key);

// The download cache folder: the setting "DownloadTempFolder" (at least three
// characters, "\" turned into "/") or Documents base + "Tovanix/Temp_Download".
// Safe on any thread.
QString getDownloadTempFolder();

// getDownloadTempFolder(), created for the user alone (0700) when missing: a
// chosen folder may not exist yet (a new stick, a removed folder). A folder
// that exists is left as it is.
QString makeDownloadTempFolder();

// The item folder getDownloadTempFolder() + "/" + name, created when missing
// for the user alone (0700), like everything the download cache holds.
QString makeItemFolder(const QString &name);

// 1 when the lower-cased name ends in one of the video extensions, else -1.
int isVideoFile(const QString &fileName);
