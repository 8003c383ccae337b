#pragma once

#include "widgets/mytableitemwidget.h"

class DLItemData;
class MyPushButton;
class QAction;
class QLabel;
class QMenu;
class QMovie;
class QTimer;
class ThumbnailLabel;

// One row of the downloading list. The list binds a fixed pool of rows to its
// items as they scroll into view, so a row recomputes everything it shows from
// the bound item (dataPtr, a DLItemData*) at every refresh. It changes the item
// only through the item's own pause, resume and retry; everything else it
// reports to the list by signal.
//
// Order of calls: after creating the row, layoutItem, createButtons,
// updateStyle; when the list binds it, updateStyle, refreshFromItem,
// loadItemData, updateProgressText; on the item's updateShow, refreshFromItem,
// loadItemData, updateProgressText; on updateProgress, updateProgressText.
class DLItemWidget : public MyTableItemWidget
{
    Q_OBJECT
public:
    explicit DLItemWidget(QWidget *parent);

    void setItemSelected(bool selected) override;
    void layoutItem() override;
    void createButtons();
    void updateStyle();
    void loadItemData();
    void refreshFromItem();
    void updateProgressText();

    QWidget *bgWidget;
    QWidget *progressBgWidget;
    QWidget *progressWidget;
    QLabel *progressLabel;
    QLabel *thumbFrameLabel;
    ThumbnailLabel *thumbLabel;
    QLabel *titleLabel;
    QLabel *urlLabel;
    QWidget *infoWidget;
    QLabel *durationLabel;
    QLabel *durationValueLabel;
    QLabel *formatLabel;
    QLabel *formatValueLabel;
    QLabel *sizeLabel;
    QLabel *sizeValueLabel;
    QLabel *resolutionLabel;
    QLabel *resolutionValueLabel;
    QLabel *statusLabel;
    QWidget *buttonWidget;
    MyPushButton *deleteButton;
    MyPushButton *pausedownloadButton;
    MyPushButton *resumedownloadButton;
    MyPushButton *redownloadButton;
    MyPushButton *openButton;
    QLabel *waitingLabel;
    QLabel *loadingLabel;
    QMovie *loadingMovie;
    QMenu *contextMenu;
    QAction *copyurlAction;
    QAction *removeAction;
    QAction *pauseAction;
    QAction *resumeAction;
    QAction *removeAllAction;
    QAction *pauseAllAction;
    QAction *resumeAllAction;
    DLItemData *itemData = nullptr;

signals:
    void deleteitem(DLItemWidget *row);
    void clickeditem(DLItemWidget *row);
    void signal_removeAllAction();
    void signal_pauseAllAction();
    void signal_resumeAllAction();
    // The user paused or resumed the bound item from this row: the list
    // lowers or raises its active count and the page redraws its status line.
    void pauseditem(DLItemWidget *row);
    void resumeditem(DLItemWidget *row);
    // A progress tick of a running download was shown: the page redraws its
    // status line.
    void progressShown();

public slots:
    void deleteButton_slots();
    void redownloadButton_slots();
    void openButton_slots();
    void pausedownloadButton_slots();
    void resumedownloadButton_slots();
    void copyurlAction_slots();
    void removeAction_slots();
    void pauseAction_slots();
    void resumeAction_slots();
    void removeAllAction_slots();
    void pauseAllAction_slots();
    void resumeAllAction_slots();
    void countdownTimer_slots();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DLItemData *boundItem();
    void layoutButtonColumn();
    void placeInfoLine();
    void showDefaults();
    void showState(int state);
    void showStatus(const QString &text, bool failure, int fontSize, int y);
    void showWaiting();
    void showBusy();
    void showTransfer(bool withProgress);
    void showDownloadFailed();
    QString downloadFailedText() const;
    QString withErrorText(const QString &status) const;
    QString percentText(int progress) const;
    int belowTitle() const;
    int belowInfo() const;

    // Ticks the re-download countdown on screen while a failed item waits.
    QTimer *countdownTimer;
};
