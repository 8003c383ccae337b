#pragma once

#include <QString>

// Process-wide values that main sets and every layer reads.

// Folder of the program file, without a trailing "/".
extern QString appDirPath;

// Multiplies every pixel size and position of the interface (1.0 to 1.8).
extern float uiScaleFactor;

// Download speed mode: "" unlimited, "speedl" unlimited with several
// connections, or a rate such as "4M". "1M" at start.
extern QString downloadSpeedLimit;

// The program proxy chosen in the settings, and the one detected from the
// system. The main window owns their meaning; the download core reads and,
// for a proxy that proved to work, writes them.
struct ProgramProxy
{
    QString userProxy;
    QString systemProxy;
};
ProgramProxy &programProxy();
