#pragma once

#include "toolkit/toolhost.h"

// Gives the tool pages the main window's busy overlay and centres their
// messages on it, while the main window exists.
class MainWindowToolHost : public ToolHost
{
public:
    void showLoading(bool show, const QString &text) override;
    void centerDialog(QWidget *dialog) override;
    void showDownloadPage() override;

    // Installs the one host of the program.
    static void installForMainWindow();
};
