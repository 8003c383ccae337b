#pragma once

#include <QWidget>

class AutoUpdateYDL;
class DLManagerWidget;
class DownloadQueue;
class LoadingWidget;
class SettingWidget;
class ToolKitManagerWidget;
class TuBeLeftWidget;
class TuBeTopWidget;
class UpdateWidget;
class WallpaperManagerWidget;

// The frameless main window: owns every page, shows one of the download,
// toolkit and wallpaper pages at a time, overlays the settings panel and
// the loading overlay, and offers its services to the download and tool
// pages through MainWindowHost and to its own panels through getMainWidget().
class TuBeMainWidget : public QWidget
{
    Q_OBJECT
public:
    TuBeMainWidget();
    ~TuBeMainWidget() override;

    void showPage(int page);
    void showLoading(bool show, const QString &text);
    void showSettingWidget(int page);
    int showUpdateWidget(bool check);
    // Asks while tasks run, stops them and closes the window; false when the
    // user declined.
    bool closeAllTasks();
    void switchMaximized();
    // Rebuilds programProxy().userProxy from the proxy settings.
    void getProxyFromSettings();
    // Carries out finishAction once every download is complete.
    void shutdownComputer();
    // Sets finishAction; the download page's status line tells it.
    void setFinishAction(int action);
    // The download page's queue, for the settings pages.
    DownloadQueue *downloadQueue() const;
    void openWebPage(const QString &base, const QString &extra);
    void reLoadSkin();

    bool isMaximized = false;
    QWidget *contentWidget = nullptr;
    TuBeTopWidget *topWidget = nullptr;
    DLManagerWidget *dlManagerWidget = nullptr;
    UpdateWidget *updateWidget = nullptr;
    SettingWidget *settingWidget = nullptr;
    ToolKitManagerWidget *toolKitWidget = nullptr;
    WallpaperManagerWidget *wallpaperWidget = nullptr;
    TuBeLeftWidget *leftWidget = nullptr;
    LoadingWidget *loadingWidget = nullptr;
    AutoUpdateYDL *autoUpdateYDL = nullptr;
    // 0 nothing, 1 restart, 2 shut down after all downloads.
    int finishAction = 0;

public slots:
    void fristLoad_slots();
    void reLoadandLayout_slots();
    void reLoadandFlushtext_slots();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void initWindowSize();
    void initWidgets();
    void placePages();
    // The confirmation and the orderly stop that every close goes through.
    bool stopTasksForClose();

    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_closeAgreed = false;
};

// The one main window, set at the start of its constructor.
TuBeMainWidget *getMainWidget();

// Centres dialog on the main window, kept on the desktop.
void moveToMainCenter(QWidget *dialog);
