#pragma once

class QString;
class QWidget;

// What the download page needs of the main window: its busy overlay, a place
// for its dialogs, the settings panel and the action that follows the last
// download. The main window installs a subclass; without one the page runs
// on its own with none of them, which is what tests of a lone page want.
class PageHost
{
public:
    virtual ~PageHost();

    // show true: text (when not empty) becomes the overlay's line and the
    // overlay covers the window; show false hides it.
    virtual void showLoading(bool show, const QString &text);
    // Moves a dialog to the centre of the main window.
    virtual void centerDialog(QWidget *dialog);
    // Opens the settings panel at its first page.
    virtual void showSettings();
    // What follows the last download: 0 nothing, 1 restart, 2 shut down.
    virtual int finishAction() const;
    // The downloading list has emptied: carries out finishAction().
    virtual void allDownloadsFinished();

    // The installed host, or the built-in one that does nothing.
    static PageHost &instance();
    // Installs a host (not owned); nullptr restores the built-in one.
    static void install(PageHost *host);
};
