#pragma once

#include "tests/pages/pagefixture.h"

#include <QString>
#include <QStringList>

class DLItemData;

// The download page over a site whose inputs never end or stop coming: the
// page fixture, the endless and stalled routes, pages made of them, and the
// one item a test downloads.
//   /endless.jpg, /endless.vtt   bytes for ever, fast
//   /slow.jpg, /slow.vtt         bytes for ever, a few KB a second
//   /stalled.vtt, /stalled.mp4   a few bytes, or half the clip, then nothing
class BoundedSite
{
public:
    // Far past every bound: the program has not stopped the input.
    static constexpr qint64 overflowBytes = 400 * 1024 * 1024;

    // The program's resources, the site and its routes.
    bool start(QString *error);
    // A fresh page that takes the tool's own format of every link.
    bool beginRound();
    // Subtitles in subtitleLang ("All" too) with each download; none when empty.
    void askSubtitles(const QString &subtitleLang);
    void endRound();

    // Adds a page of the video at videoPath with a poster at imagePath, or
    // else with the subtitle tracks, each "language=path".
    bool addPage(const QString &path, const QString &imagePath, const QStringList &tracks,
                 const QString &videoPath = QStringLiteral("/clip.mp4"));
    // Waits for the item to reach state; false on a timeout or once the cache
    // overflowed.
    bool waitForState(int state);
    // Waits for the first request of path (a page, an input).
    bool waitForRequest(const QString &path);
    // Adds the page as addPage() does and waits for its download to finish.
    // Timers shrink by scale once the site was asked for scaledFrom (the
    // page when empty), so that a time bound is reached in seconds; a run
    // started before keeps its real watchdog. False on a timeout or once the
    // cache overflowed.
    bool downloadPage(const QString &path, const QString &imagePath, const QStringList &tracks, double scale,
                      const QString &scaledFrom);
    bool waitForFinish();
    bool overflowed() const;
    QString cacheSize() const;

    // The finished download saved its video; unsaved are the languages its
    // row names, saved the subtitle files beside the video (what follows its
    // name); nothing of a dropped input is left in the cache.
    void verifySaved(const QStringList &unsaved, const QStringList &saved);

    PageFixture fx;
    DLItemData *item = nullptr;
};
