/*
 * Captures the root window of an X display by running ImageMagick's import. It writes the image to
 * a given PNG path, or loads it into a QImage through a temporary folder. Failures return false or
 * a null image, with import's output as the error when asked for.
 */
#include "tests/support/xscreenshot.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

bool XScreenshot::capture(const QString &pngPath, const QString &display, QString *error)
{
    const QString target = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
    if (target.isEmpty()) {
        if (error)
            *error = QStringLiteral("no X display");
        return false;
    }
    // Merged channels let readAll collect import's error messages; the null device as input means
    // import cannot wait on the terminal.
    QProcess import;
    import.setProcessChannelMode(QProcess::MergedChannels);
    import.setStandardInputFile(QProcess::nullDevice());
    import.start(QStringLiteral("import"), {"-display", target, "-window", "root", "png:" + pngPath});
    // Succeeds only if import finishes within 30 s, exits with 0 and the PNG actually exists.
    const bool ok = import.waitForFinished(30000) && import.exitCode() == 0 && QFile::exists(pngPath);
    if (!ok && error)
        *error = QString::fromLocal8Bit(import.readAll()) + import.errorString();
    return ok;
}

QImage XScreenshot::grab(const QString &display, QString *error)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("screen.png"));
    // The image is loaded before the temporary folder is removed on return; a failed capture gives
    // a null QImage.
    return capture(path, display, error) ? QImage(path) : QImage();
}
