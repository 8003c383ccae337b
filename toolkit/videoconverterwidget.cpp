/*
 * Converts a list of videos one after another, into the format picked by four buttons.
 * runBatchStep in the base drives the rows. For each row, prepareRowJob fixes the output path and
 * returns probe arguments. prepareProbedRowJob then builds the conversion from the probe's
 * printout through ConvertPlan. The finished slot tells the two runs apart through finishRowProbe.
 * formatIndex is the shared state: chooseFormat sets it, and formatExtension and the button states
 * read it.
 */
#include "toolkit/videoconverterwidget.h"

#include "toolkit/convertplan.h"
#include "toolkit/toolfilefilters.h"
#include "toolkit/toolpagelook.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>

namespace {
// Both tables follow the order of formatButtons and formatIndex: 0 mp4, 1 mkv, 2 mov, 3 avi.
const char *const kExtensions[] = {"mp4", "mkv", "mov", "avi"};
const char *const kFormatNames[] = {"MP4", "MKV", "MOV", "AVI"};
// Index 1 is "Keep original codec", in the order updateStyle adds the items; index 0 is "Auto".
const int kKeepCodecIndex = 1;
}

VideoConverterWidget::VideoConverterWidget(QWidget *parent)
    : ToolPageWidget(parent)
{
    step1Label = new QLabel(this);
    fileListTreeWidget = ToolPageLook::createFileList(this);
    addfileButton = new MyTempButton2(this);
    step2Label = new QLabel(this);
    mp4Button = new MyPushButton(this);
    mkvButton = new MyPushButton(this);
    movButton = new MyPushButton(this);
    aviButton = new MyPushButton(this);
    codecLabel = new QLabel(this);
    codecComboBox = new QComboBox(this);
    step3Label = new QLabel(this);
    startButton = new MyTempButton2(this);
    ToolPageLook::styleComboBox(codecComboBox);

    connect(mp4Button, SIGNAL(clicked()), this, SLOT(mp4Button_slots()));
    connect(mkvButton, SIGNAL(clicked()), this, SLOT(mkvButton_slots()));
    connect(movButton, SIGNAL(clicked()), this, SLOT(movButton_slots()));
    connect(aviButton, SIGNAL(clicked()), this, SLOT(aviButton_slots()));
    connect(addfileButton, SIGNAL(clicked()), this, SLOT(addfileButton_slots()));
    connect(startButton, SIGNAL(clicked()), this, SLOT(startButton_slots()));
    connect(fileListTreeWidget, SIGNAL(itemClicked(QTreeWidgetItem *, int)), this,
            SLOT(fileListTreeWidgetClicked_slots(QTreeWidgetItem *, int)));
}

QString VideoConverterWidget::formatExtension() const
{
    // qBound clamps a stray index: -1 gives "mp4", 7 gives "avi".
    return QLatin1String(kExtensions[qBound(0, formatIndex, 3)]);
}

QList<MyPushButton *> VideoConverterWidget::formatButtons() const
{
    // This order must match kExtensions and kFormatNames, since the same index reads all three.
    return {mp4Button, mkvButton, movButton, aviButton};
}

void VideoConverterWidget::chooseFormat(int index)
{
    // The chosen button is disabled and the others enabled, so it cannot be clicked again. An
    // index outside 0..3 leaves all four enabled.
    formatIndex = index;
    const QList<MyPushButton *> buttons = formatButtons();
    for (int i = 0; i < buttons.size(); ++i)
        buttons[i]->setButtonEnabled(i != index);
}

void VideoConverterWidget::mp4Button_slots()
{
    chooseFormat(0);
}

void VideoConverterWidget::mkvButton_slots()
{
    chooseFormat(1);
}

void VideoConverterWidget::movButton_slots()
{
    chooseFormat(2);
}

void VideoConverterWidget::aviButton_slots()
{
    chooseFormat(3);
}

void VideoConverterWidget::addfileButton_slots()
{
    const QStringList paths =
        chooseFiles(tr("Select files to the conversion"), ToolFileFilters::videos(), QStringLiteral("addVideoPath"));
    // A cancelled dialog returns no paths and adds no rows.
    if (!paths.isEmpty())
        appendFileRows(paths);
}

void VideoConverterWidget::startButton_slots()
{
    runBatchStep();
}

void VideoConverterWidget::fileListTreeWidgetClicked_slots(QTreeWidgetItem *, int)
{
}

QStringList VideoConverterWidget::prepareRowJob(const QString &inputPath)
{
    // The output path comes from the input path, with no added suffix and the extension chosen at
    // this moment. probeRow returns the arguments of the row's probe run.
    nextOutputPath(inputPath, QString(), formatExtension());
    return probeRow(inputPath);
}

QStringList VideoConverterWidget::prepareProbedRowJob(const QString &inputPath)
{
    // The codec choice is read when the row's real job is built, after its probe.
    const bool keepCodec = codecComboBox->currentIndex() == kKeepCodecIndex;
    // jobOutput holds the probe's printout, from which ConvertPlan keeps every track.
    return ConvertPlan::arguments(inputPath, jobOutput(), formatExtension(), keepCodec, outputFilePath);
}

void VideoConverterWidget::ffmpegProcess_Finished(int)
{
    // finishRowProbe returns true when it dealt with a probe's end; otherwise the row's conversion
    // ended. Its output is judged in the keep form.
    if (!finishRowProbe())
        finishBatchRow(outputThreshold, SmallOutput::Keep);
}

void VideoConverterWidget::resetPage()
{
    fileListTreeWidget->clear();
    startButton->setButtonEnabled(false);
    // Selecting through the mp4 slot also resets the button states.
    mp4Button_slots();
}

void VideoConverterWidget::updateStyle()
{
    ToolPageLook::paintBackground(this);
    ToolPageLook::styleFileList(fileListTreeWidget);
    ToolPageLook::styleComboBox(codecComboBox);
    ToolPageLook::styleTextLabel(codecLabel, tr("Codec:"));
    // The texts are rebuilt in the new language; the choices stay.
    const int codecIndex = qMax(codecComboBox->currentIndex(), 0);
    codecComboBox->clear();
    const QIcon marker(QStringLiteral(":/images/arrowtest.png"));
    codecComboBox->addItem(marker, tr("Auto"));
    codecComboBox->addItem(marker, tr("Keep original codec"));
    codecComboBox->setCurrentIndex(codecIndex);
    // The label text may have changed length in the new language, so the codec box is placed
    // again.
    placeCodecBox();
    ToolPageLook::styleAddButton(addfileButton);
    ToolPageLook::styleStartButton(startButton);
    ToolPageLook::styleStepLabel(step1Label, tr("Step1:"),
                                 tr("Click the \"+\" button below to select the file that need to be converted."));
    ToolPageLook::styleStepLabel(step2Label, tr("Step2:"), tr("Select the target format that need to be converted."));
    ToolPageLook::styleStepLabel(step3Label, tr("Step3:"),
                                 tr("Click the \"Start\" button below to start the conversion."));
    const QList<MyPushButton *> buttons = formatButtons();
    for (int i = 0; i < buttons.size(); ++i)
        ToolPageLook::setRadioText(buttons[i], QLatin1String(kFormatNames[i]));
    addfileButton->setText(QStringLiteral("+"));
    startButton->setText(tr("Start"));
    // Applies the button states again after the restyle.
    chooseFormat(formatIndex);
    enableStartIfRows();
}

void VideoConverterWidget::updateLayout()
{
    using L = ToolPageLook;
    const int m = L::scaled(80);
    const int top = L::scaled(50);
    const int lineWidth = width() - 2 * m;
    step1Label->setGeometry(m, top, lineWidth, L::scaled(40));
    // QRect::bottom() is top + height - 1, so + 1 gives the first row below the label.
    const int listTop = step1Label->geometry().bottom() + 1;
    fileListTreeWidget->setGeometry(2 * m, listTop, width() - 4 * m, L::scaled(200));
    addfileButton->setGeometry(m + L::scaled(20), listTop, L::scaled(40), L::scaled(40));
    step2Label->setGeometry(m, fileListTreeWidget->geometry().bottom() + 1 + L::scaled(20), lineWidth,
                            L::scaled(40));
    const int optionTop = step2Label->geometry().bottom() + 1;
    const QList<MyPushButton *> buttons = formatButtons();
    for (int k = 0; k < buttons.size(); ++k) {
        // Unscaled, the buttons start at x = 100, 220, 340 and 460, each 100 wide, so the last
        // ends at 560.
        buttons[k]->setButtonGeometry(m + L::scaled(20) + k * L::scaled(120), optionTop, L::scaled(100),
                                      L::scaled(30));
        L::placeRadioChildren(buttons[k]);
    }
    // Unscaled, the label goes at 640, past the last format button. Only its position is set here;
    // placeCodecBox sets its size.
    codecLabel->move(5 * L::scaled(120) + L::scaled(40), optionTop);
    placeCodecBox();
    step3Label->setGeometry(m, optionTop + L::scaled(40), lineWidth, L::scaled(40));
    const int startWidth = L::scaled(160);
    startButton->setGeometry((width() - startWidth) / 2, step3Label->geometry().bottom() + 1 + L::scaled(20),
                             startWidth, L::scaled(40));
}

void VideoConverterWidget::placeCodecBox()
{
    using L = ToolPageLook;
    // Polishing first applies the style sheet's font, so the text is measured in the font it is
    // drawn with.
    codecLabel->ensurePolished();
    const int labelWidth = codecLabel->fontMetrics().horizontalAdvance(codecLabel->text()) + L::scaled(10);
    codecLabel->resize(labelWidth, L::scaled(30));
    // Lowered by 3 so the 24-high box sits centred on the 30-high label: (30 - 24) / 2 = 3.
    codecComboBox->setGeometry(codecLabel->x() + labelWidth, codecLabel->y() + L::scaled(3), L::scaled(145),
                               L::scaled(24));
}

void VideoConverterWidget::initOptionButtons()
{
    // One pixmap is loaded and shared by all four buttons.
    const QPixmap radio(QStringLiteral(":/images/radio.png"));
    for (MyPushButton *button : formatButtons())
        ToolPageLook::styleRadioButton(button, radio);
}
