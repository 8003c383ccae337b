/*
 * Rotates each listed file into a copy beside it, one row after another. Start hands over to
 * runBatchStep, and prepareRowJob gives each row's ffmpeg arguments. MP4 rows and rows without a
 * suffix are probed first; prepareProbedRowJob then builds their job from the probe's rotation and
 * container extension. Other rows go straight to rotateArguments with a rotation of 0. MP4 keeps
 * its streams and gets a new rotation tag, while other containers are re-encoded with a turning
 * filter. The angle buttons set rotateIndex, which names both the output and the turn.
 */
#include "toolkit/videorotatewidget.h"

#include "download/mediainput.h"
#include "toolkit/containerextension.h"
#include "toolkit/probedclip.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

VideoRotateWidget::VideoRotateWidget(QWidget *parent)
    : ToolPageWidget(parent)
    , step1Label(new QLabel(this))
    , addfileButton(new MyTempButton2(this))
    , step2Label(new QLabel(this))
    , R090Button(new MyPushButton(this))
    , R180Button(new MyPushButton(this))
    , R270Button(new MyPushButton(this))
    , step3Label(new QLabel(this))
{
    fileListTreeWidget = ToolPageLook::createFileList(this);
    startButton = new MyTempButton2(this);
    // The three angle buttons share chooseAngle through their own slots, each passing its index.
    connect(R090Button, SIGNAL(clicked()), this, SLOT(R090Button_slots()));
    connect(R180Button, SIGNAL(clicked()), this, SLOT(R180Button_slots()));
    connect(R270Button, SIGNAL(clicked()), this, SLOT(R270Button_slots()));
    connect(addfileButton, SIGNAL(clicked()), this, SLOT(addfileButton_slots()));
    connect(startButton, SIGNAL(clicked()), this, SLOT(startButton_slots()));
    connect(fileListTreeWidget, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(fileListTreeWidgetClicked_slots(QTreeWidgetItem *, int)));
}

QString VideoRotateWidget::angleText(int rotateIndex)
{
    // Any index outside 1 and 2, a negative one included, falls to "90".
    switch (rotateIndex) {
    case 1:
        return QStringLiteral("180");
    case 2:
        return QStringLiteral("270");
    default:
        return QStringLiteral("90");
    }
}

// Clockwise. The rotate filter keeps the input's frame size, so a quarter turn
// would cut the picture; transpose swaps width and height.
static QString turnFilter(const QString &angle)
{
    if (angle == QLatin1String("90"))
        return QStringLiteral("transpose=clock");
    if (angle == QLatin1String("270"))
        return QStringLiteral("transpose=cclock");
    // Only 180 reaches here, giving "rotate=180*PI/180": the rotate filter takes radians, so the
    // expression turns degrees into radians.
    return "rotate=" + angle + "*PI/180";
}

// The installed ffmpeg writes the rotate tag as the counter-clockwise turn
// of the display matrix, the way "ffmpeg -i" lists it; turning what a
// player shows clockwise takes the angle off that turn.
static QString rotateTag(const QString &angle, int rotation)
{
    // Taking the angle off gives a negative value when the angle is larger than the rotation. C++
    // % keeps that sign, so 360 is added before a second % 360. Example: angle 90 with rotation 0
    // gives -90, then 270, so "rotate=270". Angle 270 with rotation 90 gives -180, then 180.
    return "rotate=" + QString::number(((rotation - angle.toInt()) % 360 + 360) % 360);
}

bool VideoRotateWidget::keepsStreams(const QString &inputPath)
{
    // The suffix is lower-cased, so "clip.MP4" also keeps its streams.
    return QFileInfo(inputPath).suffix().toLower() == QLatin1String("mp4");
}

QStringList VideoRotateWidget::rotateArguments(const QString &inputPath, int rotateIndex, int rotation,
                                               const QString &outputPath)
{
    const QString angle = angleText(rotateIndex);
    // rotation is read only on this path; the filter path ignores it.
    if (keepsStreams(inputPath))
        return MediaInput::arguments(inputPath)
               + QStringList{"-metadata:s:v", rotateTag(angle, rotation), "-codec", "copy", outputPath};
    // ffmpeg decodes the picture upright, as a player shows it.
    return MediaInput::arguments(inputPath) + QStringList{"-vf", turnFilter(angle), outputPath};
}

void VideoRotateWidget::chooseAngle(int index)
{
    // The angle is stored before the buttons change, so outputTag and the next row's job use the
    // new angle.
    rotateIndex = index;
    // The chosen angle is the disabled button: it shows the checked mark.
    R090Button->setButtonEnabled(index != 0);
    R180Button->setButtonEnabled(index != 1);
    R270Button->setButtonEnabled(index != 2);
}

void VideoRotateWidget::R090Button_slots()
{
    chooseAngle(0);
}

void VideoRotateWidget::R180Button_slots()
{
    chooseAngle(1);
}

void VideoRotateWidget::R270Button_slots()
{
    chooseAngle(2);
}

void VideoRotateWidget::addfileButton_slots()
{
    const QStringList paths = chooseFiles(tr("Select files to the conversion"), ToolFileFilters::videoAndAudio(),
                                          QStringLiteral("addVideoPath"));
    if (!paths.isEmpty())
        appendFileRows(paths);
}

void VideoRotateWidget::startButton_slots()
{
    runBatchStep();
}

void VideoRotateWidget::fileListTreeWidgetClicked_slots(QTreeWidgetItem *, int)
{
}

QStringList VideoRotateWidget::prepareRowJob(const QString &inputPath)
{
    // The new tag adds to the file's own rotation, and a file without a
    // suffix gives its output the extension of its container: the probe
    // reads both.
    const QString suffix = QFileInfo(inputPath).suffix();
    // A non-MP4 file with a suffix needs neither value, so it skips the probe.
    if (keepsStreams(inputPath) || suffix.isEmpty())
        return probeRow(inputPath);
    // The output keeps the input's own suffix and adds the tag, such as "_Rotate180".
    nextOutputPath(inputPath, outputTag(), suffix);
    // Rotation 0 is passed because the filter path does not read it.
    return rotateArguments(inputPath, rotateIndex, 0, outputFilePath);
}

QStringList VideoRotateWidget::prepareProbedRowJob(const QString &inputPath)
{
    // The extension comes from what the probe reports for this input, which also gives a name to a
    // file that has no suffix.
    nextOutputPath(inputPath, outputTag(), ContainerExtension::forInput(inputPath, jobOutput()));
    // The probe job has this one row as its input, so the first clip read is this row's.
    const int rotation = ProbedClip::readAll(jobOutput(), jobInputs()).constFirst().rotation;
    return rotateArguments(inputPath, rotateIndex, rotation, outputFilePath);
}

QString VideoRotateWidget::outputTag() const
{
    return "_Rotate" + angleText(rotateIndex);
}

void VideoRotateWidget::ffmpegProcess_Finished(int)
{
    // When the finished job was a row probe, finishRowProbe deals with it; otherwise the row's
    // output is judged against outputThreshold.
    if (!finishRowProbe())
        finishBatchRow(outputThreshold, SmallOutput::Delete);
}

void VideoRotateWidget::resetPage()
{
    fileListTreeWidget->clear();
    // With the list empty, Start stays off until rows are added.
    startButton->setButtonEnabled(false);
}

void VideoRotateWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleFileList(fileListTreeWidget);
    ToolPageLook::styleAddButton(addfileButton);
    ToolPageLook::styleStartButton(startButton);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the file that need to be rotate."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Select the angle of rotation."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    addfileButton->setText(QStringLiteral("+"));
    const QList<MyPushButton *> angleButtons{R090Button, R180Button, R270Button};
    // Each button's text comes from angleText of its own index, so the button order matches
    // rotateIndex.
    for (int index = 0; index < angleButtons.size(); ++index)
        ToolPageLook::setRadioText(angleButtons[index], angleText(index));
    startButton->setText(tr("Start"));
    // A language or skin change keeps the chosen angle; the first call marks 90.
    chooseAngle(rotateIndex);
    // Runs last, so Start reflects whether rows are already listed.
    enableStartIfRows();
}

void VideoRotateWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int w = width();
    const int m = T(80);
    step1Label->setGeometry(m, T(50), w - 2 * m, T(40));
    // The list starts one pixel below step1Label's bottom edge and is indented by twice the
    // margin. The add button sits inside that indent.
    fileListTreeWidget->setGeometry(2 * m, step1Label->geometry().bottom() + 1, w - 4 * m, T(200));
    addfileButton->setGeometry(m + T(20), fileListTreeWidget->y(), T(40), T(40));
    step2Label->setGeometry(m, fileListTreeWidget->geometry().bottom() + 1 + T(20), w - 2 * m, T(40));
    const int optionY = step2Label->geometry().bottom() + 1;
    const QList<MyPushButton *> angleButtons{R090Button, R180Button, R270Button};
    for (int index = 0; index < angleButtons.size(); ++index) {
        // Buttons are T(100) wide at a T(120) pitch, leaving T(20) between them.
        // placeRadioChildren runs after each button's geometry is set.
        angleButtons[index]->setButtonGeometry(m + T(20) + index * T(120), optionY, T(100), T(30));
        ToolPageLook::placeRadioChildren(angleButtons[index]);
    }
    // step3Label sits T(40) below step2Label's bottom edge, which leaves room for the T(30)-high
    // angle buttons.
    step3Label->setGeometry(m, step2Label->geometry().bottom() + 1 + T(40), w - 2 * m, T(40));
    // Centred horizontally, T(20) under step3Label.
    startButton->setGeometry((w - T(160)) / 2, step3Label->geometry().bottom() + 1 + T(20), T(160), T(40));
}

void VideoRotateWidget::initOptionButtons()
{
    // One radio pixmap is loaded once and shared by all three angle buttons.
    const QPixmap radio(QStringLiteral(":/images/radio.png"));
    for (MyPushButton *button : {R090Button, R180Button, R270Button})
        ToolPageLook::styleRadioButton(button, radio);
}
