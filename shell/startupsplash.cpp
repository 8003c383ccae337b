/*
 * Keeps one splash screen in a static pointer, created on the first show and reused after that.
 * showLoadingFor animates it inside a local event loop, and finish hands it over to the main
 * window.
 */
#include "shell/startupsplash.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QSplashScreen>
#include <QTimer>

QSplashScreen *StartupSplash::s_splash = nullptr;

void StartupSplash::show()
{
    if (!s_splash)
        s_splash = new QSplashScreen(QPixmap(QStringLiteral(":/images/splash.png")));
    s_splash->show();
    QCoreApplication::processEvents();
}

void StartupSplash::showLoadingFor(int durationMs)
{
    if (!s_splash)
        return;
    const QString text = QCoreApplication::translate("TuBeMainWidget", "Loading..");
    int dots = 0;
    QEventLoop loop;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // dots runs 1, 2, 3, 4, 5, 0, so after 600 ms the line is plain "Loading.." again.
        dots = (dots + 1) % 6;
        s_splash->showMessage(text + QString(dots, QLatin1Char('.')), Qt::AlignHCenter | Qt::AlignBottom, Qt::black);
    });
    ticker.start(100);
    QTimer::singleShot(durationMs, &loop, &QEventLoop::quit);
    loop.exec();
}

void StartupSplash::finish(QWidget *window)
{
    if (s_splash)
        s_splash->finish(window);
}
