#pragma once


#include <QString>
#include <QStringList>

class DLJsonData;
class DownloadHistory;
struct DLItemInfo;

// What a download item needs of the download page: the quality and playlist
// choices, the history and the downloading list. The page installs a subclass
// that opens its dialogs and adds items, and gives it its history with
// setHistory(). Without one, the defaults below let an item run on its own:
// the tool's default format, every playlist entry, no list, no history.
class DLItemHost
{
public:
    struct QualityChoice
    {
        bool accepted = true;
        bool subtitle = false;
        QString formatId;
        QString subtitleLang;
    };

    struct EntryChoice
    {
        bool accepted = true;
        bool subtitle = false;
        QString quality;        // frame text "width x height"
        QStringList chosen;     // entry indices as decimal text, in order
    };

    virtual ~DLItemHost();

    virtual QualityChoice chooseQuality(const QString &title, DLJsonData *record, const QStringList &subtitleLangs,
                                        const QStringList &autoCaptionLangs);
    virtual EntryChoice chooseEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls);

    // Adds an item for a playlist entry to the downloading list; false when
    // there is no list or it refused the entry's link.
    virtual bool readdItem(const DLItemInfo &record, bool isLast);
    virtual void showLoading(bool show, const QString &text);

    // The history given (not owned), or one without a database.
    DownloadHistory &history() const;
    void setHistory(DownloadHistory *history) { m_history = history; }

    // The installed host, or the built-in default.
    static DLItemHost &instance();
    // Installs a host (not owned); nullptr restores the default.
    static void install(DLItemHost *host);

private:
    DownloadHistory *m_history = nullptr;
};
