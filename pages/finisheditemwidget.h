#pragma once

#include "pages/finishediteminfo.h"
#include "widgets/mytableitemwidget.h"

class MyPushButton;
class QAction;
class QLabel;
class QMenu;
class ThumbnailLabel;

// One row of the Downloaded tab, bound by the list to a FinishedItemInfo
// (dataPtr) through setItemData. It keeps a copy of the entry so that it can
// be re-skinned without the list.
class FinishedItemWidget : public MyTableItemWidget
{
    Q_OBJECT
public:
    explicit FinishedItemWidget(QWidget *parent);

    void setItemSelected(bool selected) override;
    void layoutItem() override;
    void setItemData(const FinishedItemInfo &entry);
    // Texts and looks of the bound entry; also run by the list's skin step.
    void initItemUI();

    FinishedItemInfo entry;
    QWidget *backgroundFrame;
    QLabel *thumbFrame;
    ThumbnailLabel *thumbLabel;
    QLabel *titleLabel;
    QLabel *urlLabel;
    QWidget *infoGroup;
    QLabel *durationCaption;
    QLabel *durationValue;
    QLabel *formatCaption;
    QLabel *formatValue;
    QLabel *sizeCaption;
    QLabel *sizeValue;
    // Which subtitles could not be saved, after the size.
    QLabel *subtitleNote;
    MyPushButton *openButton;
    MyPushButton *redownloadButton;
    MyPushButton *deleteButton;
    QMenu *contextMenu;
    QAction *copyUrlAction;
    QAction *openAction;
    QAction *removeAction;
    QAction *removeAllAction;

signals:
    void clickeditem(FinishedItemWidget *row);
    void deleteitem(FinishedItemWidget *row);
    void signal_removeAllAction();
    // The user wants the missing file downloaded again; the list asks the page.
    void redownloaditem(FinishedItemWidget *row);

public slots:
    void redownloadButton_slots();
    void openButton_slots();
    void deleteButton_slots();
    void copyurlAction_slots();
    void openAction_slots();
    void removeAction_slots();
    void removeAllAction_slots();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void createButtons();
    void placeInfoGroup();
    void placeSubtitleNote(int x);
};
