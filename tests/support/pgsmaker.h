#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>

// Writes a PGS (Blu-ray) bitmap subtitle file by hand: ffmpeg cannot draw
// text subtitles into bitmaps, so the tests that need a bitmap subtitle
// track make one here and mux it with ffmpeg. Every cue shows a small white
// bar near the bottom of the frame.
//
//     QVERIFY(PgsMaker::write(folder + "/bars.sup", {{0.5, 1.5}}));
class PgsMaker
{
public:
    struct Cue
    {
        double startSeconds;
        double endSeconds;
    };

    static QByteArray make(const QList<Cue> &cues, const QSize &frame = QSize(320, 240));
    static bool write(const QString &path, const QList<Cue> &cues, const QSize &frame = QSize(320, 240));
};
