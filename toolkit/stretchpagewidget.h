#pragma once

#include "toolkit/cutplan.h"
#include "toolkit/keyframesearch.h"
#include "toolkit/toolpagewidget.h"

#include <functional>

// The frame of the pages that copy stretches of one probed video, the cut
// and split pages: what the probe found, and the start of a stretch's job.
// A stretch whose copy must begin at the keyframe at or before its start
// has that keyframe found first, beside the window's thread and under the
// page's overlay; one whose keyframe cannot be found is refused with the
// reason, never copied from another second.
class StretchPageWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit StretchPageWidget(QWidget *parent);

    // Also ends a keyframe search.
    void stopProcess() override;

protected:
    // The job's arguments, given what KeyframeSearch found (-1 when the
    // stretch needed no search).
    using StretchArguments = std::function<QStringList(double keyframeSeek)>;

    // From the end of a probe of inputPath that found its duration.
    void readProbe(const QString &inputPath);
    // Starts the job of the stretch from startSeconds, first finding its
    // keyframe when its copy needs one. The caller holds processLock for
    // writing (tryLockForWrite); this releases it.
    void startStretchJob(qint64 startSeconds, const StretchArguments &arguments, const QString &overlayText);
    // A stretch whose job never started: the reason, with a line break
    // before it, to follow the page's failure text; empty when a start or
    // stop held processLock.
    virtual void stretchRefused(const QString &reason) = 0;

    // What the last finished probe found: how each stretch is cut, and the
    // outputs' extension.
    CutPlan cutPlan;
    QString outputExtension;

private:
    void keyframeFound(double keyframeSeek);

    KeyframeSearch m_keyframeSearch;
    // The stretch that waits for its keyframe.
    qint64 m_waitingStart = 0;
    StretchArguments m_waitingArguments;
    QString m_waitingOverlayText;
};
