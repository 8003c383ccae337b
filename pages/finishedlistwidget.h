#pragma once

#include <QStringList>
#include <QWidget>

struct DLItemInfo;
struct FinishedItemInfo;
class FinishedItemWidget;
class MyTableItemWidget;
class MyTableListWidget;
class QLabel;

// The Downloaded tab: finished downloads, newest last, shown by 30 recycled
// rows; the download queue tells it of each new one. Removing an entry
// deletes its history row (through the installed DLItemHost's history),
// never the file.
class FinishedListWidget : public QWidget
{
    Q_OBJECT
public:
    explicit FinishedListWidget(QWidget *parent);
    ~FinishedListWidget() override;

    void addFinishedItem(const QString &url, const QString &filePath, const QString &title,
                         const QString &thumbPath, const QString &duration, const QString &format,
                         const QString &size, const QString &md5, qint64 rowid,
                         const QStringList &unsavedSubtitles = QStringList());
    // Takes one entry out of the list and the history and frees it.
    void removeEntry(FinishedItemInfo *entry);
    void layoutChildren();
    void applySkin();
    void setEmptyPicture();

    QWidget *frameWidget;
    MyTableListWidget *tableList;
    bool rowsCreated = false;
    QWidget *emptyView;
    QLabel *emptyPicture;
    QLabel *emptyText;
    int finishedCount = 0;
    FinishedItemInfo *currentItem = nullptr;

signals:
    // The number of entries changed: the page redraws its tab and status texts.
    void countChanged();
    // "Download again" on a missing file. The receiver (the download page)
    // adds entry->url as a paste does and, only when it accepted the link,
    // calls removeEntry(entry); entry must not be used after that.
    void redownloadRequested(FinishedItemInfo *entry);

public slots:
    // A download of the queue finished.
    void addFinishedDownload(const DLItemInfo &record);
    void ItemDeleted_slots(FinishedItemWidget *item);
    void Clickeditem_slots(FinishedItemWidget *item);
    void ItemRemoveAllItem_slots();
    void myTableListWidget_loadDataSingal(MyTableItemWidget *titem);
    void ItemRedownload_slots(FinishedItemWidget *item);

private:
    void createRows();
    void unselectCurrent(const FinishedItemInfo *except);
    static void deleteHistoryRow(const FinishedItemInfo &entry);
    QList<FinishedItemInfo *> entries() const;
};
