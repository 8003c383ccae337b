#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A process that we started, remembered in a file of the per-user private
// runtime folder across runs (halvery's player and layer keeper). The process's
// start time is kept beside its pid so that a pid reused by an unrelated
// process is never taken for ours.
class ProcessRecord
{
public:
    // The record is the file fileName in the user's private runtime folder,
    // or in the given folder, which must be private.
    explicit ProcessRecord(const QString &fileName);
    ProcessRecord(const QString &fileName, const QString &folder);

    // Remembers pid with a free-form note (what the process works on).
    bool save(qint64 pid, const QByteArray &note = QByteArray()) const;
    void clear() const;

    // The recorded pid while that very process still runs, else 0.
    qint64 livePid() const;
    QByteArray note() const;

    static QStringList commandLineOf(qint64 pid);
    static bool isRunning(qint64 pid);

private:
    struct Entry
    {
        qint64 pid = 0;
        QByteArray startTime;
        QByteArray note;
    };
    Entry load() const;
    static QList<QByteArray> statFieldsOf(qint64 pid);

    QString path;
};
