/*
 * Adds a subtitle file to a video as a new Matroska file, in two ffmpeg runs for each start. The
 * subtitle is first copied into a fresh ToolWorkFolder under a plain working name, and its text is
 * checked. A probe with only the video as input then runs, with that folder as working directory.
 * finishProbe reads the probe's printout into a ProbedClip and starts the real job. The job names
 * the subtitle by its relative working name. probing tells the shared finished slot which run
 * ended, and workFolder lives until the job ends or is stopped.
 */
#include "toolkit/videoaddsubtitlewidget.h"

#include "download/mediainput.h"
#include "toolkit/convertplan.h"
#include "toolkit/mediatracks.h"
#include "toolkit/probedclip.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "toolkit/toolworkfolder.h"
#include "widgets/mytempbutton2.h"

#include <QFile>
#include <QLabel>
#include <QTextCodec>
#include <QtDebug>

namespace {
// Every output of this page is Matroska, whatever the video's own container.
const char *const outputExtension = "mkv";

// True when the file's bytes are text that ffmpeg reads as it is: UTF-8, a
// byte-order mark allowed, or UTF-16 that its byte-order mark announces.
// ffmpeg drops the lines of any other text and still ends well.
bool holdsUnicodeText(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened counts as not text, so the start is refused.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const char *encoding = "UTF-8";
    // Only UTF-16 byte-order marks change the codec. A UTF-8 byte-order mark decodes under UTF-8
    // without errors.
    if (bytes.startsWith("\xff\xfe"))
        encoding = "UTF-16LE";
    else if (bytes.startsWith("\xfe\xff"))
        encoding = "UTF-16BE";
    QTextCodec::ConverterState state;
    QTextCodec::codecForName(encoding)->toUnicode(bytes.constData(), bytes.size(), &state);
    // remainingChars is non-zero when the bytes end inside a character, such as a last byte that
    // opens a two-byte UTF-8 sequence, or an odd length in UTF-16. An empty file leaves both
    // counts 0 and passes.
    return state.invalidChars == 0 && state.remainingChars == 0;
}
}

VideoAddSubtitleWidget::VideoAddSubtitleWidget(QWidget *parent)
    : TwoFilePageWidget(parent)
{
    subtitlePathLabel = new QLabel(this);
    startButton = new MyTempButton2(this);

    connect(addfileButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::addfileButton_slots);
    connect(addaudioButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::addaudioButton_slots);
    connect(startButton, &MyTempButton2::clicked, this, &VideoAddSubtitleWidget::startButton_slots);
    // The start button begins disabled, until both files are chosen.
    resetPage();
}

VideoAddSubtitleWidget::~VideoAddSubtitleWidget() = default;

QStringList VideoAddSubtitleWidget::jobArguments(const QString &video, const ProbedClip &probed,
                                                 const QString &subtitleName, const QString &output)
{
    // Every picture, sound, subtitle and attachment of the video, and the
    // subtitle as a stream of its own after the video's own subtitles.
    QStringList arguments = MediaInput::arguments(video) + MediaInput::arguments(subtitleName);
    // The "?" makes a map optional, so a video without sound, subtitles or attachments does not
    // fail. The added subtitle comes last, so its output subtitle index equals the count of the
    // video's own subtitles.
    arguments << "-map" << "0:V" << "-map" << "0:a?" << "-map" << "0:s?" << "-map" << "0:t?" << "-map" << "1:s:0";
    // ffmpeg's own encoder for Matroska writes a turned picture upright.
    if (ConvertPlan::copyKeepsOrientation(probed.rotation, QLatin1String(outputExtension)))
        arguments << "-c" << "copy";
    else
        arguments << "-c:a" << "copy" << "-c:s" << "copy" << "-c:t" << "copy";
    // A text subtitle that Matroska cannot hold as it is (mov_text) becomes
    // SubRip; bitmap subtitles stay bitmaps.
    const QStringList &ownSubtitleCodecs = probed.subtitleCodecs;
    // Output subtitle i is the video's subtitle i, since 0:s? is their only source before 1:s:0. A
    // codec at index 0 for which matroskaHolds is false gets "-c:s:0 srt". These per-stream
    // options come after the blanket copy options, so ffmpeg lets them override those for their
    // stream.
    for (int i = 0; i < ownSubtitleCodecs.size(); ++i) {
        if (!MediaTracks::matroskaHolds(ownSubtitleCodecs.at(i)))
            arguments << "-c:s:" + QString::number(i) << "srt";
    }
    // With one own subtitle, the added one is output subtitle 1 and gets "-c:s:1 srt".
    return arguments << "-c:s:" + QString::number(ownSubtitleCodecs.size()) << "srt" << output;
}

QString &VideoAddSubtitleWidget::secondFilePath()
{
    return subtitleFilePath;
}

QLabel *VideoAddSubtitleWidget::secondPathLabel() const
{
    return subtitlePathLabel;
}

void VideoAddSubtitleWidget::addfileButton_slots()
{
    chooseInput(videoFilePath, videoPathLabel, tr("Open File"), ToolFileFilters::videosToMerge(),
                QStringLiteral("addVideoPath"));
}

void VideoAddSubtitleWidget::addaudioButton_slots()
{
    chooseInput(subtitleFilePath, subtitlePathLabel, tr("Open File"), ToolFileFilters::subtitles(),
                QStringLiteral("addSubtitlePath"));
}

void VideoAddSubtitleWidget::startButton_slots()
{
    if (!processLock.tryLockForWrite())
        return;
    // The output name is fixed before any copy, so a refused start still used nextOutputPath.
    nextOutputPath(videoFilePath, QStringLiteral("_subtitle"), QLatin1String(outputExtension));
    // A new folder for each start; assigning destroys any earlier one together with its files.
    workFolder = std::make_unique<ToolWorkFolder>();
    // On failure the folder is dropped and the lock released before the message, so the next click
    // can start again.
    if (!workFolder->copyIn(subtitleFilePath, subtitleWorkingName())) {
        qDebug("Cannot copy the subtitle %s into the work folder", qUtf8Printable(subtitleFilePath));
        workFolder.reset();
        processLock.unlock();
        showToolMessage(tr("The subtitle file could not be read."));
        return;
    }
    // The check reads the working copy, which holds the same bytes ffmpeg will read.
    if (!holdsUnicodeText(workFolder->filePath(subtitleWorkingName()))) {
        workFolder.reset();
        processLock.unlock();
        showToolMessage(tr("Convert failed.") + QLatin1Char('\n') + tr("The subtitle file is not UTF-8 text."));
        return;
    }
    videoDuration = 0;
    // probing routes the next finished signal to finishProbe.
    probing = true;
    // The later job passes the subtitle by its relative working name, so it resolves only inside
    // this working directory.
    ffmpegProcess.setWorkingDirectory(workFolder->path());
    // The probe names only the video and no output: ffmpeg prints the stream details that
    // finishProbe parses.
    startFFmpegJob(MediaInput::arguments(videoFilePath), tr("Loading..."));
}

void VideoAddSubtitleWidget::finishProbe()
{
    // probing is cleared first, so the job's own finish goes to finishJob.
    probing = false;
    const ProbedClip video = ProbedClip::readAll(jobOutput(), jobInputs()).constFirst();
    // When ffmpeg failed to start, or the lock cannot be taken, the page ends as a finished job:
    // the folder is removed and the output judged.
    if (jobFailedToStart() || !processLock.tryLockForWrite()) {
        finishJob();
        return;
    }
    videoDuration = 0;
    startFFmpegJob(jobArguments(videoFilePath, video, subtitleWorkingName(), outputFilePath), tr("Loading..."));
}

QString VideoAddSubtitleWidget::subtitleWorkingName() const
{
    // For "Movie.srt" this gives "subtitle.srt". The name depends only on subtitleFilePath, so
    // start and finishProbe agree.
    return ToolWorkFolder::workingName(QStringLiteral("subtitle"), subtitleFilePath);
}

void VideoAddSubtitleWidget::ffmpegProcess_Finished(int)
{
    if (isStopped) {
        // A stopped run removes the working copy and shows no message.
        workFolder.reset();
        return;
    }
    if (probing)
        finishProbe();
    else
        finishJob();
}

void VideoAddSubtitleWidget::finishJob()
{
    // The folder goes before the message, so no working copy outlives the job.
    workFolder.reset();
    finishTwoFileJob(tr("Convert completed."), tr("Convert failed."));
}

void VideoAddSubtitleWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the video file ."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"),
                                 tr("Click the \"+\" button below to select the subtitle file."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    for (MyTempButton2 *button : {addfileButton, addaudioButton}) {
        button->setText(QStringLiteral("+"));
        ToolPageLook::styleAddButton(button);
    }
    // Qt::PlainText makes a path that contains markup characters show literally.
    for (QLabel *label : {videoPathLabel, subtitlePathLabel}) {
        label->setStyleSheet(ToolPageLook::pathLabelSheet());
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setTextFormat(Qt::PlainText);
    }
    startButton->setText(tr("Start"));
    ToolPageLook::styleStartButton(startButton);
}
