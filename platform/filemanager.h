#pragma once

#include <QString>

// Opens a folder or file with the desktop's default application.
bool openLocalPath(const QString &path);

// Shows the file selected in the file manager (org.freedesktop.FileManager1),
// or opens its parent folder when no file manager answers on the session bus.
bool showInFolder(const QString &filePath);
