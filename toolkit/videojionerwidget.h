#pragma once

#include "toolkit/joinplan.h"
#include "toolkit/toolpagewidget.h"

#include <memory>

class QLabel;
class QTreeWidgetItem;
class ToolWorkFolder;

// The join page: a list of videos joined in list order into one new file
// beside the first. Files with one suffix are joined by stream copy through
// a concat list; mixed files, and a list join that left nothing usable, by
// ffmpeg's concat filter, which re-encodes. Every start first probes the
// files: when their picture sizes or sound differ, the filter joins them, so
// that no stream is lost; a file without a picture is refused.
class VideoJionerWidget : public ToolPageWidget
{
    Q_OBJECT
public:
    explicit VideoJionerWidget(QWidget *parent);
    ~VideoJionerWidget() override;

    void resetPage() override;
    void updateStyle() override;
    void updateLayout() override;

    int joinMethod = 0;   // 0 concat list, 1 concat filter

    QLabel *step1Label;
    MyTempButton2 *addfileButton;
    QLabel *step2Label;

public slots:
    void addfileButton_slots();
    void startButton_slots();
    void fileListTreeWidgetClicked_slots(QTreeWidgetItem *item, int column);
    void ffmpegProcess_StandardOutput_slots() override;
    void ffmpegProcess_Finished(int index) override;

private:
    // Runs "ffmpeg -i" on every listed file; the join follows its end.
    void startProbe();
    void finishProbe();
    // Starts the join of the listed files by joinMethod; false when nothing
    // started. The caller holds processLock; a start lets go of it.
    bool startJoin();
    QStringList listedPaths() const;
    QStringList listMethodArguments(const QStringList &paths, const QString &output);

    // What the probe found in the listed files, and whether it runs.
    QList<JoinPlan::Clip> probedClips;
    bool probing = false;
    // The working names and list file of a list-method job while it runs.
    std::unique_ptr<ToolWorkFolder> workFolder;
};
