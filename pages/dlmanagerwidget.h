#pragma once

#include "download/history/dbmanagerthread.h"

#include <QReadWriteLock>
#include <QStringList>
#include <QWidget>
#include <memory>

class DLListWidget;
class DownloadHistory;
class FinishedListWidget;
class MyLabel;
class MyPushButton;
class MyTempButton2;
class PageItemHost;
class QComboBox;
class QTimer;
struct DLItemInfo;
struct FinishedItemInfo;

// The download page: the Downloading and Downloaded tabs, link intake from
// the clipboard (its rules are LinkRules), the speed limit, the status line,
// and the live download settings under its own names. It owns the history
// database thread and its DownloadHistory and runs the history load at start.
class DLManagerWidget : public QWidget
{
    Q_OBJECT
public:
    explicit DLManagerWidget(QWidget *parent);
    ~DLManagerWidget() override;

    // Live settings: the download core's DownloadOptions under the page's
    // names; the settings pages change the options themselves.
    QString &saveFolder;
    int &countAtSameTime;
    bool &autoCheckUpdate;
    bool &autoDLEnabled;
    bool &autoReDownload;
    bool &convertVideo2mp4;
    bool &convertAudio2mp3;
    bool &optimizingAudio;
    bool &support360VR;
    bool &useYouget;
    bool &privateModel;
    bool &autoDLSubtitle;
    QString &autoDLSubtitleLang;
    QString &autoDLQuality;
    // Skips the site tables of the link test; switched by the status line.
    bool acceptAnySite = true;
    bool &channelIndex;

    DLListWidget *dlListWidget;
    FinishedListWidget *finishedListWidget;
    DBManagerThread *managerThread;
    DownloadHistory *history;

    QStringList pasteQueue;
    int pasteIndex = 0;
    QReadWriteLock pasteLock;
    bool restoreAsked = false;
    bool pauseAllWasVisible = false;

    QWidget *topBar;
    MyTempButton2 *pasteURLButton;
    MyTempButton2 *downloadingButton;
    MyTempButton2 *downloadedButton;
    MyPushButton *settingButton;
    QComboBox *speedComboBox;
    QWidget *bottomBar;
    MyLabel *statusInfoLabel;
    MyTempButton2 *outputOpenButton;
    MyTempButton2 *pauseeAllButton;
    MyTempButton2 *resumeAllButton;
    QTimer *pasteTimer;

    void layoutChildren();
    void applyIcons();
    void retranslateAndReload();
    void loadDownloadSettings();
    void updateStatusInfo();
    // False when the user declines to stop the running tasks.
    bool confirmExit();
    void startLoadingDatabase();
    void applySpeedLimit();

    // Link intake.
    bool addURL(const QString &url, bool flag);
    QString normalizeYoutubeUrl(const QString &url);
    bool isSupportedUrl(const QString &url);
    bool askBilibiliList(const QString &url);
    // False when the list refused the entry's link.
    bool readdItem(DLItemInfo *record, bool flag);
    // Shows a notice in the status line for a while, in place of the counts.
    void showStatusNotice(const QString &text);

public slots:
    void pasteURLButton_slots();
    void outputOpenButton_slots();
    void pauseeAllButton_slots();
    void resumeAllButton_slots();
    void speedComboBox_currentIndexChanged_slots();
    void settingButton_slots();
    void statusInfoLabel_slots();
    void pastetimer_slots();
    void downloadingButton_slots();
    void downloadedButton_slots();
    void managerThread_UpdateItem();
    void managerThread_CheckwillLoad();
    void managerThread_HistoryUnreadable(const QString &asidePath);
    void managerThread_HistoryUnavailable(const QString &path, const QString &reason);
    void managerThread_HistoryWriteFailed(const QString &reason);
    void managerThread_HistoryWritesResumed();
    void managerThread_KeptChangesNotDurable(const QString &journalPath);
    void managerThread_KeptChangesDurable();
    // The history's own rows are listed: the page is the user's, and the
    // queue runs, while rows are given back from item folders.
    void managerThread_HistoryRowsListed();
    void managerThread_Finished();
    // Download again from the Downloaded tab: the entry goes only when the
    // link was taken.
    void finishedListWidget_redownload(FinishedItemInfo *entry);
    // The list refused a link one of its items holds.
    void dlListWidget_linkRefused();

private:
    // The lists are the user's: laid out, their queue running, the overlay
    // gone; once the load has ended, what finishes left before a stop goes.
    void showLoadedLists(bool loadEnded);
    void createTopBar();
    void createBottomBar();
    void styleTextButton(MyTempButton2 *button, int fontWeight);
    void styleTabButton(MyTempButton2 *button);
    QString statusText() const;
    void updateAllButtons(int itemCount);
    void showMessage(const QString &text, const QString &buttonText);
    bool askListQuestion();
    void endStatusNotice();

    std::unique_ptr<PageItemHost> m_itemHost;
    QString m_statusNotice;
    // Said on the status line for as long as history writes fail, and for
    // as long as a kept change would be lost at the program's end.
    QString m_historyTrouble;
    QString m_historyNotDurable;
    QString historyTroubleText() const;
    QTimer *m_noticeTimer;
};

// Clicks on the status line, counted across the program.
extern int statusClickCount;
