#pragma once

#include "download/history/dbmanagerthread.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <functional>

// The GUI side of the history's start-up handshake, as the download page
// plays it.
class LoadReceiver : public QObject
{
    Q_OBJECT
public:
    LoadReceiver(DBManagerThread &thread, bool keepUnfinished);

    // Runs the load to its end; false when it did not end within timeoutMs.
    static bool runLoad(DBManagerThread &history, int timeoutMs = 30000);

    // Runs before the answer is given, and before each row is taken.
    std::function<void()> beforeAnswering;
    std::function<void()> beforeTaking;
    int questions = 0;
    QList<int> askedCounts;
    QList<DLItemInfo> rows;
    QList<int> finishedFlags;
    QList<int> deliveredCounts;
    QList<int> totals;
    QStringList finishedNames;

    QStringList deliveredUrls() const;

private slots:
    void answer();
    void take();

private:
    DBManagerThread &m_thread;
    bool m_keep;
};
