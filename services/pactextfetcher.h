#pragma once

#include <QString>

// Fetches the text of a proxy auto-configuration address (http, https or
// file) once per process and address: at most maxBytes, within timeoutMs,
// without any proxy. The text is only scanned by the caller, never run.
// Empty on any failure. Safe on any thread; blocks the caller while it runs.
class PacTextFetcher
{
public:
    static constexpr qint64 maxBytes = 64 * 1024;
    static constexpr int timeoutMs = 5000;

    static QString fetchOnce(const QString &address);

    // Forgets the fetched texts (for tests).
    static void clearCache();

private:
    static QString fetch(const QString &address);
};
