#pragma once

#include "wallpaper/wallpaperchoice.h"

#include <QWidget>

class MyTempButton2;
class QCheckBox;
class QComboBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The wallpaper page proper: the list of wallpaper videos (the program's
// "data" folder and the user's wallpaper folder), import, the sound, style
// and on/off options, and the Using button that stores the choice and
// restarts or stops the wallpaper through halvery. The choice the controls
// show (pendingChoice) is kept apart from the one stored (appliedChoice).
class WallpaperVideoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WallpaperVideoWidget(QWidget *parent);

    void reLayout();
    void reLoadSkin();
    void reLoadText();
    void reloadVideoList();
    void addVideosFromFolder(const QString &folder);
    // Marks the applied video's row selected; false when it has no row.
    bool selectCurrentVideo();
    // Using is enabled exactly when the pending choice differs from the applied one.
    void updateUsingButton();
    void startWallpaper();
    void stopWallpaper();
    // Import of a chosen file: remembers its folder for the next import,
    // copies it into the wallpaper folder unless a file of that name is
    // there (then says so) and rebuilds the list.
    void importVideo(const QString &source);

    // halvery beside the program.
    static QString launcherPath();
    // The user's wallpaper folder, created when missing.
    static QString wallpaperFolder();
    // How long Using waits for "halvery stop" before ending it.
    static constexpr int stopTimeoutMs = 15000;

    WallpaperChoice appliedChoice;
    WallpaperChoice pendingChoice;
    QCheckBox *enableButton;
    QWidget *video_listFrame;
    QTreeWidget *video_listTreeWidget;
    QLabel *importTipLabel;
    MyTempButton2 *selectButton;
    QWidget *optionsWidget;
    QCheckBox *playaudioCheckBox;
    QLabel *showstlyeLabel;
    QComboBox *showstlyeComboBox;
    MyTempButton2 *usingButton;

public slots:
    void video_listTreeWidgetClicked_slots(QTreeWidgetItem *item, int column);
    void selectButton_slots();
    void usingButton_slots();
    void enableButton_slots();
    void playaudioCheckBox_slots();
    void showstlyeComboBox_slots();

private:
    void placeStyleLabelAndCombo();
    void placeImportRow();
    void textCheckBoxes();
    void textShowStyle();
    void textImportRow();
    QTreeWidgetItem *rowOfVideo(const QString &path) const;
    void reportImportFailure(const QString &problem);
    void showMessage(const QString &text);
    // True when Using would start a wallpaper whose video file is gone.
    bool wouldStartMissingVideo() const;
    void reportMissingVideo();
    void reportUnstoredChoice();
};
