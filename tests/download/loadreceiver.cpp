/*
 * Plays the download page's side of the history thread's start-up load and records what it saw.
 * Each checkwillLoad question is counted and answered with answerRestore. Each updateloaditem row
 * is copied into the public lists, after the optional hook, before takeRow lets the thread go on.
 */
#include "tests/download/loadreceiver.h"

#include <QSignalSpy>

LoadReceiver::LoadReceiver(DBManagerThread &thread, bool keepUnfinished)
    : m_thread(thread), m_keep(keepUnfinished)
{
    connect(&thread, &DBManagerThread::checkwillLoad, this, &LoadReceiver::answer);
    connect(&thread, &DBManagerThread::updateloaditem, this, &LoadReceiver::take);
}

bool LoadReceiver::runLoad(DBManagerThread &history, int timeoutMs)
{
    QSignalSpy finished(&history, &QThread::finished);
    history.start();
    // wait only counts a finish emitted while it waits, so isFinished covers a thread that had
    // already ended.
    return finished.wait(timeoutMs) || history.isFinished();
}

QStringList LoadReceiver::deliveredUrls() const
{
    QStringList urls;
    for (const DLItemInfo &row : rows)
        urls << row.url;
    return urls;
}

void LoadReceiver::answer()
{
    ++questions;
    askedCounts << m_thread.count();
    if (beforeAnswering)
        beforeAnswering();
    m_thread.answerRestore(m_keep);
}

void LoadReceiver::take()
{
    rows << m_thread.row();
    finishedFlags << m_thread.isfinished();
    deliveredCounts << m_thread.delivered();
    totals << m_thread.count();
    finishedNames << m_thread.finishfilename();
    if (beforeTaking)
        beforeTaking();
    m_thread.takeRow();
}
