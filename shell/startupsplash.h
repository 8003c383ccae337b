#pragma once

class QSplashScreen;
class QWidget;

// The splash image shown while the program starts. main shows it; the main
// window's constructor keeps it up with a "Loading.." line for about two
// seconds; main hides it once the window is shown.
class StartupSplash
{
public:
    static void show();
    // Runs the event loop for durationMs, cycling zero to five dots after
    // "Loading.." every 100 ms. Returns at once when no splash is shown.
    static void showLoadingFor(int durationMs);
    static void finish(QWidget *window);

private:
    static QSplashScreen *s_splash;
};
