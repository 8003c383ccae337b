// Draws every picture of the program's ":/images/" tree into a folder and
// writes the resource list that the build compiles.

#include "glyphpainter.h"
#include "imagetable.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Twelve frames at the frame rate of 12 given to ffmpeg play for one second before the gif loops.
const int kSpinnerFrames = 12;

// Returns false so that callers can write "return fail(...)". In writeResourceList it also ends
// "commit() || fail(...)".
bool fail(const QString &message)
{
    std::fprintf(stderr, "imagegen: %s\n", qPrintable(message));
    return false;
}

// The image is filled transparent first, so any area no cell covers stays see-through. Cells are
// painted in table order, so a later cell lies over an earlier one where they overlap.
QImage drawEntry(const ImageEntry &entry)
{
    QImage image(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    GlyphPainter glyphs(painter);
    for (const ImageCell &cell : entry.cells)
        glyphs.drawCell(cell, entry.frame);
    return image;
}

// The animation goes through ffmpeg: Qt reads gifs but cannot write them.
bool writeSpinner(const ImageEntry &entry, const QString &path)
{
    // The temporary folder and its frames are removed when it leaves scope, which is after ffmpeg
    // has read them.
    QTemporaryDir frames;
    if (!frames.isValid())
        return fail(QStringLiteral("no temporary folder for the animation frames"));
    for (int frame = 0; frame < kSpinnerFrames; ++frame) {
        QImage image(entry.width, entry.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        GlyphPainter(painter).drawSpinnerFrame(QRectF(0, 0, entry.width, entry.height), frame, kSpinnerFrames);
        // The painter is ended before saving so that all painting has reached the image first.
        painter.end();
        // Writes frame00.png to frame11.png, zero-padded to two digits, to match the
        // "frame%02d.png" pattern that ffmpeg reads.
        if (!image.save(frames.filePath(QStringLiteral("frame%1.png").arg(frame, 2, 10, QLatin1Char('0')))))
            return fail(QStringLiteral("cannot write an animation frame"));
    }
    QProcess ffmpeg;
    // Standard input comes from the null device, so ffmpeg cannot wait on input that never
    // arrives.
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    // palettegen with reserve_transparent keeps a palette slot for transparency. paletteuse with
    // alpha_threshold=96 turns pixels with alpha below 96 transparent and the rest opaque. "-loop
    // 0" makes the gif repeat forever, and "-y" overwrites an existing file.
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-framerate"), QStringLiteral("12"),
                  QStringLiteral("-i"), frames.filePath(QStringLiteral("frame%02d.png")),
                  QStringLiteral("-filter_complex"),
                  QStringLiteral("split[a][b];[a]palettegen=reserve_transparent=1[p];"
                                 "[b][p]paletteuse=alpha_threshold=96"),
                  QStringLiteral("-loop"), QStringLiteral("0"), path});
    // Fails when ffmpeg cannot start or does not finish within 60 seconds, when it crashes, or
    // when it exits with a non-zero code. The message carries ffmpeg's error output.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return fail(QStringLiteral("ffmpeg could not build %1: %2")
                        .arg(path, QString::fromLocal8Bit(ffmpeg.readAllStandardError())));
    return true;
}

bool writeEntry(const ImageEntry &entry, const QDir &outDir)
{
    // Names can hold subfolders, such as "close/min1.png", so the folder of the file is created
    // first.
    const QString name = QString::fromStdString(entry.name);
    const QString path = outDir.filePath(name);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot create the folder of %1").arg(path));
    // Any name ending in ".gif" is drawn as the spinner animation, whatever its glyph.
    if (name.endsWith(QLatin1String(".gif")))
        return writeSpinner(entry, path);
    QImage image = drawEntry(entry);
    // A ".jpg" name is converted to RGB32, which drops the alpha channel before saving. QImage
    // picks the file format from the suffix.
    if (name.endsWith(QLatin1String(".jpg")))
        image = image.convertToFormat(QImage::Format_RGB32);
    if (!image.save(path))
        return fail(QStringLiteral("cannot write %1").arg(path));
    return true;
}

bool writeResourceList(const QDir &outDir)
{
    // QSaveFile writes to a temporary file and replaces images.qrc only on commit, so a failed
    // write leaves any earlier list in place.
    QSaveFile file(outDir.filePath(QStringLiteral("images.qrc")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return fail(QStringLiteral("cannot write images.qrc"));
    QTextStream out(&file);
    out << "<RCC>\n  <qresource prefix=\"/images\">\n";
    // Names are relative to the folder of the qrc, under the prefix "/images". So "close/min1.png"
    // in the output folder becomes ":/images/close/min1.png".
    for (const ImageEntry &entry : imageTable())
        out << "    <file>" << QString::fromStdString(entry.name) << "</file>\n";
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    return file.commit() || fail(QStringLiteral("cannot write images.qrc"));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    // Takes exactly one argument after the program name. A usage error exits with 2, and every
    // other failure exits with 1.
    if (arguments.size() != 2) {
        fail(QStringLiteral("usage: pomarel_imagegen <output folder>"));
        return 2;
    }
    const QDir outDir(arguments.at(1));
    if (!QDir().mkpath(outDir.absolutePath())) {
        fail(QStringLiteral("cannot create %1").arg(outDir.absolutePath()));
        return 1;
    }
    // Stops at the first picture that fails, and in that case images.qrc is not written.
    for (const ImageEntry &entry : imageTable()) {
        if (!writeEntry(entry, outDir))
            return 1;
    }
    return writeResourceList(outDir) ? 0 : 1;
}
