/*
 * Grabs a widget's pixels, saves them when a folder is set, and counts the distinct colours as a
 * check for a blank picture.
 */
#include "tests/pages/dialogshot.h"

#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QWidget>

int saveDialogShot(QWidget *dialog, const QString &name)
{
    const QImage image = dialog->grab().toImage();
    const QString folder = qEnvironmentVariable("POMAREL_SCREENSHOTS");
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name + ".png"));
    QSet<QRgb> colours;
    // Every second pixel in each direction is sampled, a quarter of the picture, which is enough
    // to tell a blank grab from a drawn one.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    }
    return colours.size();
}
