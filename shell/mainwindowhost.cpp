/*
 * Serves both ToolHost and PageHost by forwarding each call to the main widget returned by
 * getMainWidget, doing nothing, or returning 0, when there is none. installForMainWindow registers
 * one function-local static instance with both registries, so the pointer they keep stays valid
 * until the program exits.
 */
#include "shell/mainwindowhost.h"

#include "shell/tubemainwidget.h"

void MainWindowHost::showLoading(bool show, const QString &text)
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showLoading(show, text);
}

void MainWindowHost::centerDialog(QWidget *dialog)
{
    moveToMainCenter(dialog);
}

void MainWindowHost::showDownloadPage()
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showPage(0);
}

void MainWindowHost::showSettings()
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showSettingWidget(0);
}

int MainWindowHost::finishAction() const
{
    const TuBeMainWidget *main = getMainWidget();
    // Without a main window the finish action reads as 0.
    return main ? main->finishAction : 0;
}

void MainWindowHost::allDownloadsFinished()
{
    if (TuBeMainWidget *main = getMainWidget())
        main->shutdownComputer();
}

void MainWindowHost::installForMainWindow()
{
    static MainWindowHost host;
    ToolHost::install(&host);
    PageHost::install(&host);
}
