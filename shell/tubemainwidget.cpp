/*
 * Builds and runs the frameless main window. The constructor records itself as the process-wide
 * main widget, sizes itself from the screen DPI and creates every page and panel. It then lays
 * them out, skins them and sets their text, and a one-second timer starts the slower first load.
 * Layout, skin and text are three separate passes. Each sets the window's own parts and then calls
 * the matching method on every child, so a change of size, colour scheme or language reruns only
 * one pass. Every close passes through stopTasksForClose, whether it comes from closeAllTasks or
 * from the window manager through closeEvent.
 */
#include "shell/tubemainwidget.h"

#include "download/downloadoptions.h"
#include "download/savefoldermove.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "services/powercommand.h"
#include "services/processvalues.h"
#include "services/proxyaddress.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "services/systeminfo.h"
#include "shell/autoupdateydl.h"
#include "shell/connectwidget.h"
#include "shell/loadingwidget.h"
#include "shell/mainwindowhost.h"
#include "shell/settingwidget.h"
#include "shell/startupsplash.h"
#include "shell/tubeleftwidget.h"
#include "shell/tubetopwidget.h"
#include "shell/updatewidget.h"
#include "shell/webaddress.h"
#include "shell/windowscale.h"
#include "toolkit/toolkitmanagerwidget.h"
#include "wallpaper/wallpapermanagerwidget.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtDebug>
#include <algorithm>

namespace {
// Set by the constructor and cleared by the destructor only while it still points at the window
// being destroyed, so getMainWidget returns null before the window exists and after it is gone.
TuBeMainWidget *s_mainWidget = nullptr;

QSize desktopSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no primary screen, a 1366 by 768 desktop is assumed, so the bounds check in
    // moveToMainCenter still has numbers to work with.
    return screen ? screen->virtualSize() : QSize(1366, 768);
}
}

TuBeMainWidget *getMainWidget()
{
    return s_mainWidget;
}

// Centres on the main window's rectangle, with negative window positions clamped to 0; a missing
// or zero-sized main window counts as 1200 by 675 scaled. Example at scale 1: a main window at
// (100,50) sized 1200x675 and a 380x200 dialog give x = (1200-380)/2+100 = 510 and y =
// (675-200)/2+50 = 287.
void moveToMainCenter(QWidget *dialog)
{
    const float s = uiScaleFactor;
    const TuBeMainWidget *main = getMainWidget();
    const int mx = main ? std::max(main->x(), 0) : 0;
    const int my = main ? std::max(main->y(), 0) : 0;
    int mw = main ? main->width() : 0;
    int mh = main ? main->height() : 0;
    if (mw < 1)
        mw = int(1200 * s);
    if (mh < 1)
        mh = int(675 * s);

    int x = (mw - dialog->width()) / 2 + mx;
    int y = (mh - dialog->height()) / 2 + my;
    const QSize desktop = desktopSize();
    // When the dialog would run past the right or bottom edge of the desktop, only that axis is
    // recentred on the whole desktop; e.g. a 380-wide dialog on a 1366-wide desktop gets x = 493.
    if (x + dialog->width() > desktop.width())
        x = int((desktop.width() - dialog->width()) * 0.5);
    if (y + dialog->height() > desktop.height())
        y = int((desktop.height() - dialog->height()) * 0.5);
    dialog->move(x, y);
}

TuBeMainWidget::TuBeMainWidget()
    : QWidget(nullptr)
{
    // Set before anything else, because reLoadSkin below reaches back into this window through
    // getMainWidget when the top bar loads its language.
    s_mainWidget = this;
    MainWindowHost::installForMainWindow();
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowMaximizeButtonHint);
    // Must come before the layout pass, which multiplies its design sizes by uiScaleFactor and
    // divides up the window size set here.
    initWindowSize();
    initWidgets();
    reLoadandLayout_slots();
    // The top bar's skin step loads the interface language, and that already re-texts every page
    // once through reLoadandFlushtext_slots.
    reLoadSkin();
    reLoadandFlushtext_slots();
    StartupSplash::showLoadingFor(2000);
    // The first load waits one second, until the window is built and laid out, while the splash
    // covers the first two seconds.
    QTimer::singleShot(1000, this, SLOT(fristLoad_slots()));
}

TuBeMainWidget::~TuBeMainWidget()
{
    if (s_mainWidget == this)
        s_mainWidget = nullptr;
}

void TuBeMainWidget::initWindowSize()
{
    const WindowScale scale = WindowScale::forDpi(logicalDpiX(), logicalDpiY());
    uiScaleFactor = scale.scale;
    resize(scale.size);
}

void TuBeMainWidget::initWidgets()
{
    // Creation order is stacking order: the top bar lies over the pages and
    // the loading overlay over everything.
    contentWidget = new QWidget(this);
    dlManagerWidget = new DLManagerWidget(this);
    // Created without a parent, so the update dialog is a top-level window of its own, placed by
    // moveToMainCenter each time it is shown.
    updateWidget = new UpdateWidget();
    settingWidget = new SettingWidget(this);
    toolKitWidget = new ToolKitManagerWidget(this);
    wallpaperWidget = new WallpaperManagerWidget(this);
    leftWidget = new TuBeLeftWidget(this);
    topWidget = new TuBeTopWidget(this);
    loadingWidget = new LoadingWidget(this);
    loadingWidget->hide();
    autoUpdateYDL = new AutoUpdateYDL();

    updateWidget->hide();
    settingWidget->hide();
    // Both proxy strings are emptied; getProxyFromSettings below refills only the user proxy.
    finishAction = 0;
    programProxy().userProxy.clear();
    programProxy().systemProxy.clear();
    isOldWindows();
    getProxyFromSettings();
    showPage(0);
}

void TuBeMainWidget::fristLoad_slots()
{
    // Copies a kill cut short are of no use: the downloads start them anew.
    SaveFolderMove::removeLeftoverCopies(downloadOptions().saveFolder);
    dlManagerWidget->startLoadingDatabase();
    autoUpdateYDL->dailyCheck();
    wallpaperWidget->reloadVideoList();
}

void TuBeMainWidget::reLoadandLayout_slots()
{
    const float s = uiScaleFactor;
    const int w = width();
    const int h = height();
    // The left column starts 1 px in from the corner and stops 1 px short of the bottom, so
    // contentWidget's 1 px border stays visible. The top bar is a strip 55 scaled px high at the
    // right edge; at scale 1 in a 1200-wide window it starts at x 1080 and is 119 px wide.
    contentWidget->setGeometry(0, 0, w, h);
    loadingWidget->setLoadingGeometry(0, 0, w, h);
    leftWidget->setGeometry(1, 1, int(200 * s), h - 2);
    topWidget->setGeometry(w - int(120 * s), 0, int(120 * s) - 1, int(55 * s));
    // Pages get their new rectangles before their own re-layout calls below, so those calls work
    // from the new size.
    placePages();

    topWidget->reLayout();
    leftWidget->layoutWidgets();
    dlManagerWidget->layoutChildren();
    toolKitWidget->reLayout();
    wallpaperWidget->reLayout();
}

void TuBeMainWidget::placePages()
{
    // Pages fill the area right of the left column, inset by the 1 px border: a 200 px column in a
    // 1200 by 675 window gives corners (200,1) and (1198,673).
    const QRect pageRect(QPoint(leftWidget->width(), 1), QPoint(width() - 2, height() - 2));
    for (QWidget *page : {static_cast<QWidget *>(dlManagerWidget), static_cast<QWidget *>(toolKitWidget),
                          static_cast<QWidget *>(wallpaperWidget)})
        page->setGeometry(pageRect);
}

void TuBeMainWidget::reLoadSkin()
{
    setWindowIcon(QIcon(QStringLiteral(":/images/program.png")));
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QColor(255, 253, 253)));
    setPalette(background);
    setAutoFillBackground(true);

    topWidget->reLoadSkin();
    dlManagerWidget->applyIcons();
    toolKitWidget->reLoadSkin();
    leftWidget->initButtons();
    wallpaperWidget->reLoadSkin();
}

void TuBeMainWidget::reLoadandFlushtext_slots()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QString style = QStringLiteral("QWidget{border: 1px solid %1;border-radius: 0px; background-color:%2;}");
    // contentWidget is the full-window backing: its 1 px border in linecolor frames the whole
    // window, and rightbgcolor fills it.
    contentWidget->setStyleSheet(
        style.arg(skin->getColor(QStringLiteral("linecolor")), skin->getColor(QStringLiteral("rightbgcolor"))));
    setWindowTitle(QStringLiteral("Tovanix Pomarel"));

    topWidget->reFlushText();
    dlManagerWidget->retranslateAndReload();
    settingWidget->applySkin();
    toolKitWidget->reLoadText();
    leftWidget->reLoad();
    wallpaperWidget->reLoadText();
}

void TuBeMainWidget::showPage(int page)
{
    // Every page is hidden first, so at most one shows; a number other than 0, 1 or 2 leaves all
    // three hidden.
    toolKitWidget->hide();
    dlManagerWidget->hide();
    wallpaperWidget->hide();
    if (page == 0) {
        dlManagerWidget->show();
    } else if (page == 1) {
        toolKitWidget->show();
        // The toolkit page lays out its tool buttons each time it is brought up.
        toolKitWidget->layoutToolButtons();
    } else if (page == 2) {
        wallpaperWidget->show();
    }
}

void TuBeMainWidget::showLoading(bool show, const QString &text)
{
    if (!show) {
        loadingWidget->hide();
        return;
    }
    // An empty text keeps whatever the overlay showed last.
    if (!text.isEmpty())
        loadingWidget->textLabel->setText(text);
    loadingWidget->show();
    // raise puts the overlay back on top even when the settings panel was raised over it later.
    loadingWidget->raise();
}

void TuBeMainWidget::showSettingWidget(int page)
{
    // Resized to the whole window each time it opens, so the panel follows any resize or maximise
    // since the last opening; the stored connection values are reloaded each time too.
    settingWidget->setGeometry(0, 0, width(), height());
    settingWidget->updateLayout();
    settingWidget->connectWidget->loadStoredValues();
    settingWidget->applySkin();
    settingWidget->show();
    settingWidget->raise();
    // Page 3 opens the panel on its support section by running the support button's handler.
    if (page == 3)
        settingWidget->supportButton_slots();
}

int TuBeMainWidget::showUpdateWidget(bool check)
{
    moveToMainCenter(updateWidget);
    updateWidget->updateDialogText();
    // With check true, a fresh server check starts before the dialog opens; exec then runs it
    // modally and returns its result code.
    if (check)
        updateWidget->startCheck(false);
    return updateWidget->exec();
}

bool TuBeMainWidget::stopTasksForClose()
{
    // confirmExit is where the user may refuse; the tools are closed only after agreement.
    if (!dlManagerWidget->confirmExit())
        return false;
    toolKitWidget->closeAllTools();
    // Gives the stopped tools a moment to leave their files.
    QThread::msleep(500);
    return true;
}

bool TuBeMainWidget::closeAllTasks()
{
    if (!stopTasksForClose())
        return false;
    // Set before close() so closeEvent accepts without asking again; close() returns false if the
    // event still ends up ignored.
    m_closeAgreed = true;
    return close();
}

void TuBeMainWidget::closeEvent(QCloseEvent *event)
{
    // A close from the window manager goes through the same question and
    // orderly stop as the close buttons.
    if (!m_closeAgreed)
        m_closeAgreed = stopTasksForClose();
    if (m_closeAgreed)
        event->accept();
    else
        event->ignore();
}

void TuBeMainWidget::switchMaximized()
{
    isMaximized = !isMaximized;
    if (isMaximized) {
        showMaximized();
        setWindowState(Qt::WindowMaximized);
    } else {
        showNormal();
        setWindowState(Qt::WindowNoState);
    }
    // The re-layout waits 50 ms for the new window size to take effect before the children are
    // placed from width() and height().
    QTimer::singleShot(50, this, SLOT(reLoadandLayout_slots()));
}

void TuBeMainWidget::getProxyFromSettings()
{
    programProxy().userProxy.clear();
    const QString enabled = getSettingValue(QStringLiteral("Proxy_enabled"), QStringLiteral("0"));
    const QString server = getSettingValue(QStringLiteral("Proxy_server"));
    // Any Proxy_enabled value other than "1", or an empty server, leaves userProxy empty.
    if (enabled != QLatin1String("1") || server.isEmpty())
        return;
    const QString protocolText = getSettingValue(QStringLiteral("Proxy_protocal"), QStringLiteral("0"));
    // The stored protocol index is clamped to 0..2: "7" becomes 2, and "-1" or non-numeric text
    // becomes 0.
    const ProxyAddress address = ProxyAddress::fromParts(std::clamp(protocolText.toInt(), 0, 2), server,
                                                         getSettingValue(QStringLiteral("Proxy_port")));
    // A stored address that is not whole (written by hand or by an older
    // version) is left unused rather than handed to the tools half-formed.
    if (!address.isValid()) {
        qDebug("Proxy settings incomplete (problem %d); no proxy used", int(address.problem));
        return;
    }
    programProxy().userProxy = address.url;
}

void TuBeMainWidget::shutdownComputer()
{
    // Any finishAction other than 1 or 2 does nothing.
    if (finishAction == 1)
        runPowerAction(PowerAction::Reboot);
    else if (finishAction == 2)
        runPowerAction(PowerAction::PowerOff);
}

void TuBeMainWidget::setFinishAction(int action)
{
    finishAction = action;
    // The download page's status line is refreshed so it shows the new finish action.
    dlManagerWidget->updateStatusInfo();
}

DownloadQueue *TuBeMainWidget::downloadQueue() const
{
    return dlManagerWidget->dlListWidget->queue;
}

void TuBeMainWidget::openWebPage(const QString &base, const QString &extra)
{
    QDesktopServices::openUrl(QUrl(buildWebUrl(base, extra)));
}

void TuBeMainWidget::mousePressEvent(QMouseEvent *event)
{
    // A press of any button starts a drag; the press point is kept in window coordinates.
    m_dragging = true;
    m_pressX = qRound(event->localPos().x());
    m_pressY = qRound(event->localPos().y());
}

void TuBeMainWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging)
        return;
    // The window moves by how far the cursor now sits from the press point inside it, e.g. a press
    // at (10,10) and cursor at (15,12) move it 5 right and 2 down. After the move the cursor is
    // back over the press point, so each step is measured afresh.
    const QPoint shift(qRound(event->localPos().x()) - m_pressX, qRound(event->localPos().y()) - m_pressY);
    setGeometry(QRect(geometry().topLeft() + shift, size()));
}

void TuBeMainWidget::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
}
