#pragma once

#include "download/removeddownload.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

// Removes, away from the window's thread, what downloads taken out of the
// list left in the download cache (DownloadLeftovers): once every tool of
// theirs has ended, with one listing of the cache for all the downloads handed
// over meanwhile, whatever their number. The files of a link whose tools do
// not end in time stay. Handed over on the window's thread.
class LeftoverRemoval : public QObject
{
    Q_OBJECT
public:
    explicit LeftoverRemoval(QObject *parent = nullptr);
    // The program's end waits for what was handed over: nothing stays half done.
    ~LeftoverRemoval() override;

    void remove(const QList<RemovedDownload> &downloads);
    // True while what a download of url left is still being removed.
    bool isClearing(const QString &url) const;

signals:
    // Downloads handed over left the cache, or stay for good.
    void removed();

private:
    void removeHandedOver();
    static void removeAll(const QList<RemovedDownload> &downloads);
    void noteRemoved(const QStringList &urls);

    QHash<QString, int> m_clearing;
    QMutex m_handOver;
    QList<RemovedDownload> m_handedOver;
    // Declared last, so it is gone first: its work uses the members above.
    QThreadPool m_worker;
};
