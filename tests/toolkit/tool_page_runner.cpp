// Runs one tool on its own until the test kills this program: "page <clip>"
// converts clip on the convert page and prints the pid of the page's ffmpeg
// once its hidden output exists; "thread <script>" starts the script under
// sh from a thread that then ends, and prints the tool's group.
#include "platform/toolprocess.h"
#include "toolkit/videoconverterwidget.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
class ConvertPage : public VideoConverterWidget
{
public:
    ConvertPage()
        : VideoConverterWidget(nullptr)
    {
    }
    void add(const QString &path) { appendFileRows({path}); }
};

void say(const QByteArray &line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool hiddenOutputIn(const QString &folder)
{
    return !QDir(folder).entryList({QStringLiteral(".*.pomarel-*")}, QDir::Files | QDir::Hidden).isEmpty();
}
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: tool_page_runner page <clip> | thread <script>\n");
        return 2;
    }
    if (args.at(1) == QLatin1String("thread")) {
        ToolProcess *tool = nullptr;
        QThread *starter = QThread::create([&] {
            tool = new ToolProcess;
            tool->startTool(QStringLiteral("sh"), {QStringLiteral("-c"), args.at(2)});
            tool->waitForStarted(10000);
        });
        starter->start();
        starter->wait();
        say("group " + QByteArray::number(tool->processGroupId()));
        return app.exec();
    }
    ConvertPage page;
    page.resetPage();
    page.add(args.at(2));
    page.startButton_slots();
    const QString folder = QFileInfo(args.at(2)).absolutePath();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (page.ffmpegProcess.state() == QProcess::Running && hiddenOutputIn(folder)) {
            say("ffmpeg " + QByteArray::number(page.ffmpegProcess.processId()));
            poll.stop();
        }
    });
    poll.start(20);
    return app.exec();
}
