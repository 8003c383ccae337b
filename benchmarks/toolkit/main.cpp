// Converts a set of clips with stream copy through the convert page, cuts
// the middle half of each mp4 clip through the cut page, and cuts a stretch
// of a 1080p film with a keyframe every 10 s, as mkv and as mp4, through the
// cut page, each beside the same plain ffmpeg stream copy, alternating over
// several rounds, and prints the ratios of wall times.
//
//     bench_toolkit [rounds] [clips] [seconds per clip] [seconds of film]

#include "services/toolpaths.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testsandbox.h"
#include "toolkit/videoconverterwidget.h"
#include "toolkit/videocutterwidget.h"
#include "widgets/mytempbutton2.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

namespace {
constexpr int waitLimitMs = 30 * 60 * 1000;
constexpr int keepOriginalCodec = 1;

class BenchPage : public VideoConverterWidget
{
public:
    BenchPage()
        : VideoConverterWidget(nullptr)
    {
        updateStyle();
    }

    using VideoConverterWidget::appendFileRows;
};

// Seconds the page takes for the whole list, end message included.
double throughPage(const QStringList &inputs)
{
    BenchPage page;
    page.appendFileRows(inputs);
    page.mkvButton_slots();
    page.codecComboBox->setCurrentIndex(keepOriginalCodec);
    DialogAnswerer answerer;
    answerer.accept();
    QElapsedTimer timer;
    timer.start();
    page.startButton_slots();
    if (!QTest::qWaitFor([&] { return answerer.answeredCount() == 1; }, waitLimitMs))
        return -1;
    return timer.elapsed() / 1000.0;
}

bool runFfmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(getFFmpegPath(), arguments);
    return ffmpeg.waitForFinished(waitLimitMs) && ffmpeg.exitCode() == 0;
}

// Seconds for the same commands run one after the other.
double plainFfmpeg(const QStringList &inputs, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < inputs.size(); ++i) {
        if (!runFfmpeg({"-i", inputs[i], "-vcodec", "copy", folder + QStringLiteral("/plain-%1.mkv").arg(i)}))
            return -1;
    }
    return timer.elapsed() / 1000.0;
}

// Seconds the cut page takes to cut the stretch of every input, from the
// start click to the end message; its probes are not timed.
double cutThroughPage(const QStringList &inputs, int start, int duration)
{
    double total = 0;
    for (const QString &input : inputs) {
        VideoCutterWidget page(nullptr);
        page.updateStyle();
        page.resetPage();
        page.videoFilePath = input;
        page.loadVideoDuration();
        if (!QTest::qWaitFor([&] { return page.startButton->buttonEnabled; }, waitLimitMs))
            return -1;
        page.startTimeLineEdit->setText(QString::number(start));
        page.durationsLineEdit->setText(QString::number(duration));
        DialogAnswerer answerer;
        answerer.accept();
        QElapsedTimer timer;
        timer.start();
        page.startButton_slots();
        if (!QTest::qWaitFor([&] { return answerer.answeredCount() == 1; }, waitLimitMs)
            || !answerer.texts().first().startsWith("Cut completed."))
            return -1;
        total += timer.elapsed() / 1000.0;
    }
    return total;
}

// Seconds for the plain stream copy of the same stretches, with the maps
// given ("-map 0": every stream).
double plainCut(const QStringList &inputs, int start, int duration, const QStringList &maps, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < inputs.size(); ++i) {
        const QFileInfo input(inputs[i]);
        const QString output = folder + '/' + input.completeBaseName() + "-cut." + input.suffix();
        if (!runFfmpeg(QStringList{"-ss", QString::number(start), "-i", inputs[i]} + maps
                       + QStringList{"-c", "copy", "-t", QString::number(duration), output}))
            return -1;
    }
    return timer.elapsed() / 1000.0;
}

// A 1080p film with sound and a keyframe every 10 s, at a film's 8 Mb/s:
// the grain keeps the encoder from making the picture smaller than a real
// film's, so the copy moves as many bytes.
bool makeFilm(const QString &path, double seconds)
{
    const QString length = QString::number(seconds);
    return runFfmpeg({"-f", "lavfi", "-i", "testsrc2=size=1920x1080:rate=25:duration=" + length, "-f", "lavfi", "-i",
                      "sine=frequency=440:duration=" + length, "-vf", "noise=alls=20:allf=t", "-c:v", "libx264",
                      "-preset", "veryfast", "-b:v", "8M", "-maxrate", "8M", "-bufsize", "16M", "-g", "250",
                      "-sc_threshold", "0", "-c:a", "aac", path});
}
}

int main(int argc, char *argv[])
{
    TestSandbox::setUp();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const QStringList args = app.arguments();
    const int rounds = args.size() > 1 ? args[1].toInt() : 5;
    const int clips = args.size() > 2 ? args[2].toInt() : 4;
    const double seconds = args.size() > 3 ? args[3].toDouble() : 30;
    const double filmSeconds = args.size() > 4 ? args[4].toDouble() : 150;

    const QString sources = TestSandbox::makeFolder("sources");
    QStringList inputs;
    ClipMaker::Options options;
    options.durationSeconds = seconds;
    options.size = QSize(640, 360);
    for (int i = 0; i < clips; ++i) {
        inputs.append(sources + QStringLiteral("/clip%1.mp4").arg(i));
        QString error;
        if (!ClipMaker::make(inputs.last(), options, &error)) {
            std::fprintf(stderr, "clip failed: %s\n", qPrintable(error));
            return 1;
        }
    }

    const QStringList film{sources + "/film.mkv"};
    const QStringList mp4Film{sources + "/film.mp4"};
    if (!makeFilm(film.first(), filmSeconds)
        || !runFfmpeg({"-i", film.first(), "-map", "0", "-c", "copy", mp4Film.first()})) {
        std::fprintf(stderr, "film failed\n");
        return 1;
    }
    // 65 s + 60 s of 150 s, between keyframes.
    const int filmStart = int(filmSeconds * 0.43);
    const int filmDuration = int(filmSeconds * 0.4);

    double pageTotal = 0;
    double plainTotal = 0;
    double cutPageTotal = 0;
    double cutPlainTotal = 0;
    double filmPageTotal = 0;
    double filmPlainTotal = 0;
    double mp4FilmPageTotal = 0;
    double mp4FilmPlainTotal = 0;
    for (int round = 0; round < rounds; ++round) {
        // Fresh outputs each round, so that both sides write the same names.
        for (const QString &input : inputs)
            QFile::remove(QFileInfo(input).path() + '/' + QFileInfo(input).completeBaseName() + ".mkv");
        const QString plainFolder = TestSandbox::makeFolder(QStringLiteral("plain%1").arg(round));
        const double page = throughPage(inputs);
        const double plain = plainFfmpeg(inputs, plainFolder);
        if (page < 0 || plain < 0) {
            std::fprintf(stderr, "a conversion failed in round %d\n", round);
            return 1;
        }
        const double cutPage = cutThroughPage(inputs, int(seconds) / 4, int(seconds) / 2);
        const double cutPlain = plainCut(inputs, int(seconds) / 4, int(seconds) / 2, {}, plainFolder);
        const double filmPage = cutThroughPage(film, filmStart, filmDuration);
        const double filmPlain = plainCut(film, filmStart, filmDuration, {"-map", "0"}, plainFolder);
        const double mp4FilmPage = cutThroughPage(mp4Film, filmStart, filmDuration);
        const double mp4FilmPlain = plainCut(mp4Film, filmStart, filmDuration, {"-map", "0"}, plainFolder);
        if (cutPage < 0 || cutPlain < 0 || filmPage < 0 || filmPlain < 0 || mp4FilmPage < 0 || mp4FilmPlain < 0) {
            std::fprintf(stderr, "a cut failed in round %d\n", round);
            return 1;
        }
        std::printf("round %d: convert page %.3f s, plain ffmpeg %.3f s; cut page %.3f s, plain ffmpeg %.3f s; "
                    "film cut page %.3f s, plain ffmpeg %.3f s; mp4 film cut page %.3f s, plain ffmpeg %.3f s\n",
                    round + 1, page, plain, cutPage, cutPlain, filmPage, filmPlain, mp4FilmPage, mp4FilmPlain);
        pageTotal += page;
        plainTotal += plain;
        cutPageTotal += cutPage;
        cutPlainTotal += cutPlain;
        filmPageTotal += filmPage;
        filmPlainTotal += filmPlain;
        mp4FilmPageTotal += mp4FilmPage;
        mp4FilmPlainTotal += mp4FilmPlain;
    }
    std::printf("%d rounds of %d clips of %.0f s\n", rounds, clips, seconds);
    std::printf("stream copy to mkv: page %.3f s, plain ffmpeg %.3f s, ratio page/plain %.3f\n", pageTotal,
                plainTotal, pageTotal / plainTotal);
    std::printf("mp4 cut of the middle half by stream copy: page %.3f s, plain ffmpeg %.3f s, ratio page/plain "
                "%.3f\n",
                cutPageTotal, cutPlainTotal, cutPageTotal / cutPlainTotal);
    std::printf("1080p mkv cut of %d s from %d s, keyframe every 10 s: page %.3f s, plain ffmpeg %.3f s, ratio "
                "page/plain %.3f\n",
                filmDuration, filmStart, filmPageTotal, filmPlainTotal, filmPageTotal / filmPlainTotal);
    std::printf("1080p mp4 cut of %d s from %d s, keyframe every 10 s: page %.3f s, plain ffmpeg %.3f s, ratio "
                "page/plain %.3f\n",
                filmDuration, filmStart, mp4FilmPageTotal, mp4FilmPlainTotal, mp4FilmPageTotal / mp4FilmPlainTotal);
    return 0;
}
