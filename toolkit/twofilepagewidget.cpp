/*
 * Shares the picking, reset, layout and ending steps of the two-file pages. The subclass names its
 * second path and label through secondFilePath and secondPathLabel, so chooseInput and resetPage
 * work on both files alike. The subclass must create startButton before any of these run.
 */
#include "toolkit/twofilepagewidget.h"

#include "toolkit/toolpagelook.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>

TwoFilePageWidget::TwoFilePageWidget(QWidget *parent)
    : ToolPageWidget(parent)
    , step1Label(new QLabel(this))
    , addfileButton(new MyTempButton2(this))
    , videoPathLabel(new QLabel(this))
    , step2Label(new QLabel(this))
    , addaudioButton(new MyTempButton2(this))
    , step3Label(new QLabel(this))
{
}

void TwoFilePageWidget::chooseInput(QString &path, QLabel *label, const QString &title, const QString &filter,
                                    const QString &key)
{
    // When chooseFileInto reports false, the start button is left as it was.
    if (!chooseFileInto(path, label, title, filter, key))
        return;
    // Both paths are checked here, so the files can be picked in either order.
    if (!videoFilePath.isEmpty() && !secondFilePath().isEmpty())
        startButton->setButtonEnabled(true);
}

void TwoFilePageWidget::finishTwoFileJob(const QString &completedText, const QString &failedText)
{
    // The overlay goes and start is enabled again before the output is judged, so the page is
    // usable whichever message follows.
    hideOverlay();
    startButton->setButtonEnabled(true);
    if (judgeOutputFile(outputThreshold, SmallOutput::Delete))
        showToolMessage(completedText);
    else
        showToolMessage(failedText + startFailureNote());
}

void TwoFilePageWidget::resetPage()
{
    videoPathLabel->clear();
    secondPathLabel()->clear();
    startButton->setButtonEnabled(false);
    videoFilePath.clear();
    // secondFilePath returns a reference, so this empties the subclass's own field.
    secondFilePath().clear();
}

void TwoFilePageWidget::updateLayout()
{
    const auto T = ToolPageLook::scaled;
    const int w = width();
    const int left = T(80);
    // Unscaled, y1 = 95 (step label at 50, 40 high, then 5), y2 = 155, y3 = 195, y4 = 255, and the
    // start button sits at 315.
    const int y1 = T(50) + T(5) + T(40);
    const int y2 = y1 + T(30) + T(30);
    const int y3 = y2 + T(40);
    const int y4 = y3 + T(30) + T(30);
    step1Label->setGeometry(left, T(50), w - 2 * left, T(40));
    addfileButton->setGeometry(left + T(20), y1, T(40), T(40));
    // The path label is T(5) below its button's top: a 30-high label centred beside a 40-high
    // button.
    videoPathLabel->setGeometry(left + T(80), y1 + T(5), w - 4 * left, T(30));
    step2Label->setGeometry(left, y2, w - 2 * left, T(40));
    addaudioButton->setGeometry(left + T(20), y3, T(40), T(40));
    secondPathLabel()->setGeometry(left + T(80), y3 + T(5), w - 4 * left, T(30));
    step3Label->setGeometry(left, y4, w - 2 * left, T(40));
    startButton->setGeometry((w - T(160)) / 2, y4 + T(40) + T(20), T(160), T(40));
}
