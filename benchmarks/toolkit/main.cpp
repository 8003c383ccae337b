// Converts a set of clips with stream copy through the convert page and with
// the same plain ffmpeg commands, alternating over several rounds, and
// prints the ratio of wall times.
//
//     bench_toolkit [rounds] [clips] [seconds per clip]

#include "services/toolpaths.h"
#include "tests/support/clipmaker.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testsandbox.h"
#include "toolkit/videoconverterwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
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

// Seconds for the same commands run one after the other.
double plainFfmpeg(const QStringList &inputs, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < inputs.size(); ++i) {
        QProcess ffmpeg;
        ffmpeg.setStandardInputFile(QProcess::nullDevice());
        ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
        ffmpeg.start(getFFmpegPath(), {"-i", inputs[i], "-vcodec", "copy",
                                       folder + QStringLiteral("/plain-%1.mkv").arg(i)});
        if (!ffmpeg.waitForFinished(waitLimitMs) || ffmpeg.exitCode() != 0)
            return -1;
    }
    return timer.elapsed() / 1000.0;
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

    double pageTotal = 0;
    double plainTotal = 0;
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
        std::printf("round %d: page %.3f s, plain ffmpeg %.3f s\n", round + 1, page, plain);
        pageTotal += page;
        plainTotal += plain;
    }
    std::printf("%d rounds of %d clips of %.0f s (stream copy to mkv)\n", rounds, clips, seconds);
    std::printf("page %.3f s, plain ffmpeg %.3f s, ratio page/plain %.3f\n", pageTotal, plainTotal,
                pageTotal / plainTotal);
    return 0;
}
