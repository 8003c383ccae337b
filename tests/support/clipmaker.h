#pragma once

#include <QSize>
#include <QString>

// Makes small media files with ffmpeg's lavfi sources: testsrc (or a solid
// colour, through optional filters) video in yuv420p with a keyframe every
// second, sine-wave audio of a chosen pitch and sample rate.
// The container follows the file extension (.mp4, .mkv, .webm, .m4a, .mp3...).
//
//     ClipMaker::Options options;
//     options.durationSeconds = 3;
//     QVERIFY2(ClipMaker::make(path, options, &error), qPrintable(error));
class ClipMaker
{
public:
    struct Options
    {
        double durationSeconds = 2.0;
        QSize size = QSize(320, 240);
        int frameRate = 25;
        QString colour;             // an ffmpeg colour ("red", "#c81e1e"); empty: testsrc pattern
        QString pictureFilters;     // ffmpeg filters applied to the picture ("drawbox=..."); empty: none
        bool withAudio = true;
        bool audioOnly = false;
        int audioFrequency = 440;
        int sampleRate = 44100;
        int channels = 1;           // the sine in every channel
        QString title;              // the file's title tag; empty: none
    };

    // Blocks until ffmpeg ends (60 s at most). On failure returns false and
    // puts ffmpeg's output into *error.
    static bool make(const QString &path, const Options &options, QString *error = nullptr);
    // A two-second 320x240 testsrc clip with audio.
    static bool make(const QString &path, QString *error = nullptr);
    // The ffmpeg arguments make() uses.
    static QStringList arguments(const QString &path, const Options &options);
    // One frame of a clip as an image (.jpg, .png).
    static bool extractFrame(const QString &clipPath, const QString &imagePath, double atSeconds = 0.5,
                             QString *error = nullptr);
    // Runs ffmpeg with the arguments (60 s at most); its output goes to *error on failure.
    static bool runFfmpeg(const QStringList &arguments, QString *error = nullptr);
};
