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

void MainWindowToolHost::installForMainWindow()
{
    static MainWindowToolHost host;
    ToolHost::install(&host);
}
