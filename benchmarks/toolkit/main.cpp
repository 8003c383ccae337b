// Converts a set of clips with stream copy through the convert page, and cuts
// the middle half of each mp4 clip through the cut page, each beside the
// same plain ffmpeg stream copy, alternating over several rounds, and prints
// the ratios of wall times.
//
//     bench_toolkit [rounds] [clips] [seconds per clip]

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

// Seconds the cut page takes to cut the middle half of every input, from
// the start click to the end message; its probes are not timed.
double cutThroughPage(const QStringList &inputs, int seconds)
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
        page.startTimeLineEdit->setText(QString::number(seconds / 4));
        page.durationsLineEdit->setText(QString::number(seconds / 2));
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

// Seconds for the plain stream copy of the same stretches.
double plainCut(const QStringList &inputs, int seconds, const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < inputs.size(); ++i) {
        if (!runFfmpeg({"-ss", QString::number(seconds / 4), "-i", inputs[i], "-c", "copy", "-t",
                        QString::number(seconds / 2), folder + QStringLiteral("/cut-%1.mp4").arg(i)}))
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
    double cutPageTotal = 0;
    double cutPlainTotal = 0;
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
        const double cutPage = cutThroughPage(inputs, int(seconds));
        const double cutPlain = plainCut(inputs, int(seconds), plainFolder);
        if (cutPage < 0 || cutPlain < 0) {
            std::fprintf(stderr, "a cut failed in round %d\n", round);
            return 1;
        }
        std::printf("round %d: convert page %.3f s, plain ffmpeg %.3f s; cut page %.3f s, plain ffmpeg %.3f s\n",
                    round + 1, page, plain, cutPage, cutPlain);
        pageTotal += page;
        plainTotal += plain;
        cutPageTotal += cutPage;
        cutPlainTotal += cutPlain;
    }
    std::printf("%d rounds of %d clips of %.0f s\n", rounds, clips, seconds);
    std::printf("stream copy to mkv: page %.3f s, plain ffmpeg %.3f s, ratio page/plain %.3f\n", pageTotal,
                plainTotal, pageTotal / plainTotal);
    std::printf("mp4 cut of the middle half by stream copy: page %.3f s, plain ffmpeg %.3f s, ratio page/plain "
                "%.3f\n",
                cutPageTotal, cutPlainTotal, cutPageTotal / cutPlainTotal);
    return 0;
}
