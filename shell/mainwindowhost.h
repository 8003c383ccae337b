#pragma once

#include "pages/pagehost.h"
#include "toolkit/toolhost.h"

// Gives the download page and the tool pages the main window's services
// (busy overlay, dialog centring, page switch, settings panel, finish action)
// while the main window exists.
class MainWindowHost : public ToolHost, public PageHost
{
public:
    void showLoading(bool show, const QString &text) override;
    void centerDialog(QWidget *dialog) override;
    void showDownloadPage() override;
    void showSettings() override;
    int finishAction() const override;
    void allDownloadsFinished() override;

    // Installs the one host of the program for both kinds of page.
    static void installForMainWindow();
};
