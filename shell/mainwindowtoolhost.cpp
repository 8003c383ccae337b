/*
 * Forwards the ToolHost calls to the main widget when one exists. installForMainWindow registers a
 * function-local static instance, so the registered pointer stays valid for the program's life.
 */
#include "shell/mainwindowtoolhost.h"

#include "shell/tubemainwidget.h"

void MainWindowToolHost::showLoading(bool show, const QString &text)
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showLoading(show, text);
}

void MainWindowToolHost::centerDialog(QWidget *dialog)
{
    moveToMainCenter(dialog);
}

void MainWindowToolHost::showDownloadPage()
{
    if (TuBeMainWidget *main = getMainWidget())
        main->showPage(0);
}

void MainWindowToolHost::installForMainWindow()
{
    static MainWindowToolHost host;
    ToolHost::install(&host);
}
