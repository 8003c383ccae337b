#include "tests/support/pgsmaker.h"

#include <QFile>
#include <QPoint>

namespace {
enum Segment : quint8 { Palette = 0x14, Object = 0x15, Presentation = 0x16, Window = 0x17, End = 0x80 };

const QSize kBar(40, 8);

void appendBigEndian(QByteArray &bytes, quint32 value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xff));
}

// "PG", the times in 90 kHz ticks, the kind and the length, then the body.
QByteArray segment(quint32 ticks, Segment kind, const QByteArray &body)
{
    QByteArray bytes("PG");
    appendBigEndian(bytes, ticks, 4);
    appendBigEndian(bytes, 0, 4);
    bytes.append(char(kind));
    appendBigEndian(bytes, quint32(body.size()), 2);
    return bytes + body;
}

// One display set: the bar from the given time on, or nothing (which ends
// the cue before it).
QByteArray displaySet(double seconds, int number, const QSize &frame, bool showsBar)
{
    const quint32 ticks = quint32(seconds * 90000);
    const QPoint corner((frame.width() - kBar.width()) / 2, frame.height() - kBar.height() - 10);

    QByteArray presentation;
    appendBigEndian(presentation, quint32(frame.width()), 2);
    appendBigEndian(presentation, quint32(frame.height()), 2);
    presentation.append(char(0x10));                         // frame rate code
    appendBigEndian(presentation, quint32(number), 2);
    presentation.append(char(showsBar ? 0x80 : 0x00));       // epoch start, or normal
    presentation.append(char(0)).append(char(0));            // no palette update, palette 0
    presentation.append(char(showsBar ? 1 : 0));             // objects shown
    if (showsBar) {
        appendBigEndian(presentation, 0, 2);                 // object 0
        presentation.append(char(0)).append(char(0));        // window 0, not cropped
        appendBigEndian(presentation, quint32(corner.x()), 2);
        appendBigEndian(presentation, quint32(corner.y()), 2);
    }

    QByteArray window;
    window.append(char(1)).append(char(0));
    for (const int value : {corner.x(), corner.y(), kBar.width(), kBar.height()})
        appendBigEndian(window, quint32(value), 2);

    QByteArray set = segment(ticks, Presentation, presentation) + segment(ticks, Window, window);
    if (showsBar) {
        // Palette 0, version 0: entry 1 opaque white (Y, Cr, Cb, alpha).
        const QByteArray palette = QByteArray::fromHex("0000" "01eb8080ff");
        // Run-length lines: a run of colour 1 across the bar, then the line's end.
        QByteArray line = QByteArray::fromHex("00");
        line.append(char(0x80 | kBar.width())).append(char(1));
        line.append(QByteArray::fromHex("0000"));
        const QByteArray pixels = line.repeated(kBar.height());
        QByteArray object;
        appendBigEndian(object, 0, 2);                       // object 0
        object.append(char(0)).append(char(0xc0));           // version 0, first and last part
        appendBigEndian(object, quint32(pixels.size() + 4), 3);
        appendBigEndian(object, quint32(kBar.width()), 2);
        appendBigEndian(object, quint32(kBar.height()), 2);
        set += segment(ticks, Palette, palette) + segment(ticks, Object, object + pixels);
    }
    return set + segment(ticks, End, QByteArray());
}
}

QByteArray PgsMaker::make(const QList<Cue> &cues, const QSize &frame)
{
    QByteArray bytes;
    int number = 0;
    for (const Cue &cue : cues) {
        bytes += displaySet(cue.startSeconds, number++, frame, true);
        bytes += displaySet(cue.endSeconds, number++, frame, false);
    }
    return bytes;
}

bool PgsMaker::write(const QString &path, const QList<Cue> &cues, const QSize &frame)
{
    QFile file(path);
    const QByteArray bytes = make(cues, frame);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
