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
// files: files that differ in anything a stream copy keeps are joined by the
// filter, which brings them to the first one's frame and rates; files
// without a picture are joined as sound; a list that mixes files with and
// without a picture, or holds a file ffmpeg cannot read, whose picture or
// sound no decoder reads, with neither picture nor sound, or without a
// length, is refused with that file's name.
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
    // From the finished slot: the end of the probe, which starts the join.
    void finishProbe();
    // Why the probed files cannot be joined, with a line break before it,
    // naming the first file that brings nothing the join can use; empty
    // when they can.
    QString refusalOf(const JoinPlan &plan) const;
    // Starts the join of the listed files by joinMethod; false when nothing
    // started. The caller holds processLock; a start lets go of it.
    bool startJoin();
    // From the finished slot: takes processLock and starts the join; when
    // it cannot start, says so.
    void startJoinAfterJob();
    // A join that cannot start: the overlay goes, Start comes back and the
    // page says "Conversion failed." with the reason.
    void reportJoinNotStarted(const QString &reason);
    QStringList listedPaths() const;
    // The file name a row shows.
    QString rowName(int row) const;
    QStringList listMethodArguments(const JoinPlan &plan, const QString &output);

    // What the probe found in the listed files, and whether it runs.
    QList<ProbedClip> probedClips;
    bool probing = false;
    // The working names and list file of a list-method job while it runs.
    std::unique_ptr<ToolWorkFolder> workFolder;
};
