#pragma once

#include "download/dlitemhost.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class DLJsonData;
class MyPushButton;
class MyTempButton2;
class QCheckBox;
class QComboBox;
class QLabel;
class QScrollArea;
class SQualityItem;

// The quality dialog of one analysed video: a row per format of its info
// record, the subtitle choice and "Download". The caller reads the result
// fields after exec(); the record must outlive the dialog.
class SelectQualityWidget : public QDialog
{
    Q_OBJECT
public:
    explicit SelectQualityWidget(QWidget *parent = nullptr);

    // The whole question for a download item's host: fills a dialog, places
    // it with place (the page centres it on the main window; null leaves it
    // where Qt puts it), runs it and hands back the answer.
    static DLItemHost::QualityChoice choose(const QString &title, DLJsonData *record,
                                            const QStringList &subtitleLangs, const QStringList &autoCaptionLangs,
                                            void (*place)(QWidget *) = nullptr);

    void layoutChildren();
    void applySkin();
    void applyTexts();
    void setTitle(const QString &title);
    void setFormats(DLJsonData *record);
    void selectFormatByName(const QString &id);
    void setSubtitles(QStringList subtitleLangs, QStringList autoCaptionLangs);

    bool accepted = false;   // the download was asked for; Escape leaves it as it was
    bool downloadSubtitles = false;
    QString formatId;
    QString subtitleLang;
    QStringList langCodes;
    QWidget *backgroundFrame;
    QLabel *titleLabel;
    MyPushButton *closeButton;
    QWidget *listFrame;
    QLabel *chooseQualityLabel;
    QScrollArea *scrollArea;
    QWidget *scrollContent;
    QList<SQualityItem *> rows;
    QCheckBox *downloadsubtitleBox;
    QComboBox *m_subtitleLangComboBox;
    QLabel *sizeLabel;
    MyTempButton2 *downloadButton;

public slots:
    void SQualityItem_clicked(SQualityItem *item);
    void downloadsubtitleBox_slots();
    void downloadButton_slots();
    void closeButton_slots();
    void m_subtitleLangComboBox_slots();

private:
    SQualityItem *takeRow(int *position);
    void placeItemRow();
    void hideAllRows();
    void addLanguages(const QStringList &codes, const QString &suffix, const QStringList &skipped);
};
