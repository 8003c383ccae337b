#pragma once

#include <QByteArray>
#include <QString>

// File helpers for tests.
class TestFiles
{
public:
    // Polls (processing events) until path exists with at least minimumSize bytes.
    static bool waitForFile(const QString &path, int timeoutMs, qint64 minimumSize = 0);
    static bool waitForFileGone(const QString &path, int timeoutMs);
    static QByteArray read(const QString &path);
    static bool write(const QString &path, const QByteArray &data);
    // Writes an executable shell script (for stand-ins of outside tools).
    static bool writeScript(const QString &path, const QByteArray &body);
    // Root writes a file without write permission all the same, so for root
    // the file is made immutable instead. False when neither works here.
    static bool setReadOnly(const QString &path, bool readOnly);
};
