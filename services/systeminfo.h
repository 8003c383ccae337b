#pragma once

#include <QString>

// Fills info with the system description, logs it as "\nOS Info:\n<info>\n"
// and returns 1.
int getOSInfo(QString &info);

// Whether the system needs the old-system build of the downloader: logs the
// system description and answers false, as no such build exists here.
bool isOldWindows();
