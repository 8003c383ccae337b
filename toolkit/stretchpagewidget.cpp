/*
 * Starts a stretch's job at once when its cut needs no keyframe. Otherwise it keeps the stretch's
 * start, arguments and overlay text while KeyframeSearch runs, then starts or refuses the job when
 * found arrives. readProbe sets cutPlan, which every start reads.
 */
#include "toolkit/stretchpagewidget.h"

#include "toolkit/containerextension.h"

#include <QFileInfo>

StretchPageWidget::StretchPageWidget(QWidget *parent)
    : ToolPageWidget(parent)
{
    connect(&m_keyframeSearch, &KeyframeSearch::found, this, &StretchPageWidget::keyframeFound);
}

void StretchPageWidget::stopProcess()
{
    m_keyframeSearch.stop();
    ToolPageWidget::stopProcess();
}

void StretchPageWidget::readProbe(const QString &inputPath)
{
    cutPlan = CutPlan(inputPath, jobOutput());
    outputExtension = ContainerExtension::forInput(inputPath, jobOutput());
}

void StretchPageWidget::startStretchJob(qint64 startSeconds, const StretchArguments &arguments,
                                        const QString &overlayText)
{
    if (!cutPlan.needsKeyframeSearch(startSeconds)) {
        startFFmpegJob(arguments(-1), overlayText);
        return;
    }
    m_waitingStart = startSeconds;
    m_waitingArguments = arguments;
    m_waitingOverlayText = overlayText;
    // Cleared so that keyframeFound does not drop the result of this search.
    isStopped = false;
    showOverlay(QString());
    showOverlay(overlayText);
    // The lock is released during the search so that a stop or another start can take it;
    // keyframeFound takes it back with tryLockForWrite.
    processLock.unlock();
    m_keyframeSearch.start(cutPlan.inputPath(), cutPlan.fileStart(), startSeconds);
}

void StretchPageWidget::keyframeFound(double keyframeSeek)
{
    // A stop during the search drops its result.
    if (isStopped)
        return;
    if (keyframeSeek < 0) {
        stretchRefused(QLatin1Char('\n')
                       + tr("No keyframe was found at or before second %1 of %2.")
                             .arg(m_waitingStart)
                             .arg(QFileInfo(cutPlan.inputPath()).fileName()));
        return;
    }
    // Another start or stop took the lock while the search ran, so the page's own failure text
    // stands alone.
    if (!processLock.tryLockForWrite()) {
        stretchRefused(QString());
        return;
    }
    startFFmpegJob(m_waitingArguments(keyframeSeek), m_waitingOverlayText);
}
