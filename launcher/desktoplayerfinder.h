#pragma once

#include <QByteArray>
#include <QVector>

struct _XDisplay;

// Finds, creates and removes the desktop layer: halvery's own desktop-type
// window of the screen's size, kept below every other window and retained on
// the X server after halvery ends, so the next run finds it again.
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
    // Stop mode: removes the layer.
    void hideWallpaperWindow();
    // Another program's desktop window (the one that shows the icons), if any.
    unsigned long iconLayerWindow() const;
    // halvery's own layer once getWallpaperWindow found or made it.
    unsigned long layerWindow() const;

private:
    unsigned long atom(const char *name) const;
    QVector<unsigned long> windowProperty(unsigned long window, const char *name, unsigned long type) const;
    void setProperty(unsigned long window, const char *name, unsigned long type, const QVector<unsigned long> &values);
    bool isDesktopWindow(unsigned long window) const;
    QVector<unsigned long> topLevelWindows() const;
    unsigned long findOwnLayer() const;
    unsigned long findIconLayer(unsigned long ownLayer) const;
    unsigned long createLayer();
    void placeLayer(unsigned long shownLayer);

    _XDisplay *display = nullptr;
    unsigned long root = 0;
    unsigned long iconLayer = 0;
    unsigned long layer = 0;
};
