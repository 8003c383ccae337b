#pragma once

class QString;
class QWidget;

// What the tool pages need of the main window: its busy overlay and a place
// for their messages. The main window installs a subclass; without one the
// pages run with no overlay, which is what tests of a lone page want.
class ToolHost
{
public:
    virtual ~ToolHost();

    // show true: text (when not empty) becomes the overlay's line and the
    // overlay covers the window; show false hides it.
    virtual void showLoading(bool show, const QString &text);
    // Moves a message dialog to the centre of the main window.
    virtual void centerDialog(QWidget *dialog);
    // Leaves the toolkit for the download page.
    virtual void showDownloadPage();

    // The installed host, or the built-in one that does nothing.
    static ToolHost &instance();
    // Installs a host (not owned); nullptr restores the built-in one.
    static void install(ToolHost *host);
};
