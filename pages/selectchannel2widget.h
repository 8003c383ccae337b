#pragma once

#include "download/dlitemhost.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class HDquality;
class MyPushButton;
class MyTempButton2;
class QCheckBox;
class QLabel;
class QScrollArea;
class SChannelItem;

// The playlist dialog: tick the entries of a list, one quality for all,
// subtitles or not, and an export of the ticked links. The caller reads
// accepted, downloadSubtitles, qualityText and chosenIndexes after exec().
class SelectChannel2Widget : public QDialog
{
    Q_OBJECT
public:
    explicit SelectChannel2Widget(QWidget *parent = nullptr);

    // The whole question for a download item's host: fills a dialog, places
    // it with place (the page centres it on the main window; null leaves it
    // where Qt puts it), runs it and hands back the answer. The subtitle
    // language is not asked here: the core takes the automatic-download one.
    static DLItemHost::EntryChoice choose(const QString &listTitle, const QStringList &titles,
                                          const QStringList &urls, void (*place)(QWidget *) = nullptr);

    void setEntries(const QString &listTitle, const QStringList &titles, const QStringList &urls);
    void layoutChildren();
    void applySkin();
    void applyTexts();

    // The file name proposed for an export of a list called title: the title
    // without path separators or leading dots, "Playlist" when nothing is left.
    static QString exportFileName(const QString &title);
    // Writes the links of the ticked entries, one per line; false when the
    // file cannot be written.
    bool writeLinks(const QString &path) const;

    bool accepted;
    bool downloadSubtitles;
    QString qualityText;
    QStringList chosenIndexes;
    QString listTitle;
    QWidget *frameWidget;
    QLabel *titleLabel;
    MyPushButton *closeButton;
    QLabel *chooseVideosLabel;
    QWidget *listBox;
    MyPushButton *listSeletallButton;
    QLabel *nameHeaderLabel;
    QLabel *sideHeaderLabel;
    QWidget *headerLine;
    QScrollArea *listScrollArea;
    QWidget *listContent;
    QList<SChannelItem *> channelItems;
    QLabel *chooseQualityLabel;
    HDquality *hdQualityButton;
    QWidget *qualityPopup;
    QWidget *qualityPopupFrame;
    QScrollArea *qualityScrollArea;
    QWidget *qualityContent;
    QList<HDquality *> qualityItems;
    QCheckBox *downloadsubtitleBox;
    MyTempButton2 *downloadButton;
    MyTempButton2 *exportlinksButton;

public slots:
    void SChannelItem_slots(SChannelItem *item);
    void HDqualityItem_slots(HDquality *item);
    void hdQualityButton_slots(HDquality *item);
    void listSeletallButton_slots();
    void downloadButton_slots();
    void closeButton_slots();
    void downloadsubtitleBox_slots();
    void exportlinksButton_slots();

private:
    SChannelItem *takeChannelItem(int *position);
    HDquality *takeQualityItem(int *position);
    void placeItemRow();
    void placeQualityRows();
    void makeQualityRows();
    void showHeader(int count);
    bool anyChecked() const;
    void followTicks();
    void retextQualityRows();
};
