#pragma once

#include <QByteArray>
#include <QVector>
#include <QtGlobal>

struct _XDisplay;

// Finds, creates and removes the desktop layer: halvery's own desktop-type
// window of the screen's size, kept below every other window, taking no input,
// and retained on the X server after halvery ends, so the next run finds it
// again. The layer names its player (a pid), so every run finds the one player
// of the display whatever its environment.
class DesktopLayerFinder
{
public:
    DesktopLayerFinder();
    ~DesktopLayerFinder();
    DesktopLayerFinder(const DesktopLayerFinder &) = delete;
    DesktopLayerFinder &operator=(const DesktopLayerFinder &) = delete;

    // False when no X display could be opened.
    bool hasDisplay() const;
    QByteArray displayName() const;

    // Start mode: the window the player draws into, 0 without a display.
    unsigned long getWallpaperWindow();
    // Stop mode: removes the layer and frees the X client that retained it.
    void hideWallpaperWindow();
    // The layer already shown on the display, 0 when there is none.
    unsigned long shownLayer() const;
    // The player pid the layer names, 0 when none.
    qint64 layerPlayer(unsigned long shownLayer) const;
    static qint64 layerPlayer(_XDisplay *on, unsigned long shownLayer);
    // False when the layer could not be marked.
    bool setLayerPlayer(unsigned long shownLayer, qint64 pid);
    // Waits until the server has dropped the mark, so nobody takes the
    // player's end for a crash.
    void clearLayerPlayer(unsigned long shownLayer);
    // True once a window of the player's is shown inside the layer.
    bool layerShowsPlayer() const;
    // Another program's desktop window (the one that shows the icons), if any.
    unsigned long iconLayerWindow() const;
    // halvery's own layer once getWallpaperWindow found or made it.
    unsigned long layerWindow() const;

private:
    unsigned long atom(const char *name) const;
    static QVector<unsigned long> windowProperty(_XDisplay *on, unsigned long window, const char *name,
                                                 unsigned long type);
    static void setProperty(_XDisplay *on, unsigned long window, const char *name, unsigned long type,
                            const QVector<unsigned long> &values);
    bool isDesktopWindow(unsigned long window) const;
    QVector<unsigned long> topLevelWindows() const;
    unsigned long findIconLayer(unsigned long ownLayer) const;
    unsigned long createLayer();
    unsigned long createLayerOn(_XDisplay *owner) const;
    void placeLayer(unsigned long shownLayer);

    _XDisplay *display = nullptr;
    unsigned long root = 0;
    unsigned long iconLayer = 0;
    unsigned long layer = 0;
};
