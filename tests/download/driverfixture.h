#pragma once

#include <QString>
#include <QStringList>

class DLJsonData;

// Shared set-up of the downloader driver tests.
class DriverFixture
{
public:
    struct ToolRun
    {
        int exitCode = -1;
        QString output;
    };

    // A record with a muxed mp4 format "18" (640x360) and, when asked, an
    // audio-only m4a format "140"; "18" is selected.
    static DLJsonData *makeRecord(bool withAudioFormat);

    // Makes a fresh program folder with an executable (by default
    // "youtubedl") running body, and points appDirPath at it, so the driver
    // runs the stand-in.
    static QString installStandIn(const QByteArray &body, const QString &name = QStringLiteral("youtubedl"));
    // Back to the real yt-dlp.
    static void removeStandIn();

    // A stand-in that records its arguments (NUL-separated) in file, its
    // https_proxy variable in file + ".env" and its working directory in
    // file + ".cwd", then waits to be stopped, so that no finish handler
    // starts another run meanwhile.
    static QByteArray recorderBody(const QString &file);
    static QStringList readRecordedArguments(const QString &file);

    // How long a test waits for a whole run of the real tools to end: far
    // past what a busy machine needs, only a guard against a run that hangs.
    static constexpr int runGuardMs = 600000;

    // Runs the real yt-dlp; output is standard output and error together.
    static ToolRun runYtdlp(const QStringList &args, int timeoutMs = runGuardMs);
    // True unless yt-dlp rejected its command line.
    static bool acceptedByYtdlp(const ToolRun &run);

    // An http address on 127.0.0.1 where nothing listens.
    static QString closedPortUrl(const QString &path);

    // Returns once every timer that the driver and its tool process had set
    // when called has fallen due and run: timers of one thread run in the
    // order they fall due, on a loaded machine too, which a fixed qWait does
    // not promise. So a test shows that a step it expects dropped never came.
    static void waitPastScheduledSteps();
};
