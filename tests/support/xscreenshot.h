#pragma once

#include <QImage>
#include <QString>

// Screenshot of the root window of an X display to a PNG, with ImageMagick's
// `import -window root`. display empty: $DISPLAY.
class XScreenshot
{
public:
    static bool capture(const QString &pngPath, const QString &display = QString(), QString *error = nullptr);
    static QImage grab(const QString &display = QString(), QString *error = nullptr);
};
