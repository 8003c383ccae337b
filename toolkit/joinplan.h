#pragma once

#include "toolkit/probedclip.h"

#include <QList>
#include <QString>
#include <QStringList>

class ToolWorkFolder;

// What the join page runs for a list of files, joined in list order into a
// new file beside the first one. The concat list method copies the streams
// of files reached under plain working names listed in "join.txt"; the
// concat filter method opens every file itself and re-encodes. Files with
// different suffixes go straight to the filter method. Files without a
// picture make a join of their sound alone.
class JoinPlan
{
public:
    explicit JoinPlan(const QStringList &inputPaths);

    // With the probed inputs the plan knows whether the list method may
    // copy their streams, which streams each method takes, and to what the
    // filter brings every input.
    void setClips(const QList<ProbedClip> &clips);
    // True when no probed input has a picture, readable or not: a join of sound.
    bool isSoundJoin() const;
    // The index of the first input without a readable picture in a list
    // where another one has a picture, which cannot be joined; -1 otherwise.
    int clipMissingPicture() const;
    // The index of the first input ffmpeg could not read; -1 when it read
    // them all.
    int unreadableClip() const;
    // The input to name for want of a picture: the first one ffmpeg could
    // not read (it stops there, so that one has no picture either, whatever
    // the others hold), else the first whose picture no decoder reads, else
    // clipMissingPicture(); -1 when there is none.
    int clipWithoutReadablePicture() const;
    // The index of the first input whose sound no decoder reads; -1 when
    // there is none.
    int clipWithUnreadableSound() const;
    // The index of the first input with neither a picture nor sound (only
    // subtitles, say); -1 when there is none.
    int clipWithNothingToJoin() const;
    // The index of the first input without a length (a still picture);
    // -1 when there is none.
    int clipWithoutLength() const;
    // True unless the probed inputs differ in anything a stream copy keeps
    // (ProbedClip::matches); then the list method would change the picture
    // or the sound midway.
    bool streamsAlike() const;

    bool hasMixedSuffixes() const;
    // The shared suffix in lower case; "mp4" for mixed files or a suffix
    // that is not plain letters and digits.
    QString outputExtension() const;
    // "Join_file.<ext>" for a number below 0, else "Join_file(<number>).<ext>",
    // in the first file's folder.
    QString outputName(int number) const;
    // The first free outputName.
    QString outputPath() const;

    // "segment_<i>" plus the file's own suffix when that is plain.
    QStringList workingNames() const;
    // Puts every file under its working name and the list file "join.txt"
    // into folder; false when any of it cannot be made.
    bool prepareListMethod(const ToolWorkFolder &folder) const;
    static QString listFileName();

    // The concat list copied; with probed inputs the first input's picture
    // and sound, by their places, which every input shares, and its
    // subtitles when every input has the same ones in the same places.
    QStringList listArguments(const QString &listPath, const QString &output) const;
    // Every input's first picture that is not a cover and its first sound,
    // taken by kind. Inputs that are not alike are brought to the first
    // one's shown size and shape (fitted in, upright, in its sample aspect),
    // its exact frame rate and sample rate, and to the largest channel
    // count among them; an input without sound gives silence of its length
    // (no sound at all when none has any).
    QStringList filterArguments(const QString &output) const;

    // The sum of the duration lines of the inputs in text, each read after
    // its own name (FfmpegDurationLine::ofInput): the length of the joined
    // file when text is the description of all inputs.
    static qint64 summedDurations(const QString &text, const QStringList &inputs);

private:
    // The index of the first probed input that holds; -1 when none does.
    int firstClipWhere(bool (*holds)(const ProbedClip &)) const;
    QString lowerSuffix(int index) const;
    bool anyAudio() const;
    bool subtitlesAlike() const;
    QString soundSampleRate() const;
    QString soundChannelLayout() const;
    QString alikeGraph(bool video, bool audio) const;
    QString normalisingGraph(bool video, bool audio) const;
    QString pictureFitting(const ProbedClip &clip) const;
    QString concatOutputs(bool video, bool audio) const;

    QStringList m_inputs;
    QList<ProbedClip> m_clips;
};
