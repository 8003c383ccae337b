#pragma once

#include <QString>
#include <QtGlobal>

// The program log: "pomarel.log" in the private per-user folder. Each line is
// "<yyyy-MM-dd hh:mm:ss ddd> : <message>" and CR LF, appended under one mutex
// and on disk when the logging call returns. Proxy user names and passwords
// in a message are replaced by "***" before it is written.

QString logFilePath();

// The copy that keeps the first line of a run: "pomarel1.1og" beside the log.
QString logFirstCopyPath();

// Deletes the log of the previous run (main calls it before installing the
// handler).
void removePreviousLog();

// Installed with qInstallMessageHandler; every message type gives the same
// line. A log that cannot be written loses the message silently.
void logMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
