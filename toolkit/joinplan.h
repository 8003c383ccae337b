#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

class ToolWorkFolder;

// What the join page runs for a list of files, joined in list order into a
// new file beside the first one. The concat list method copies the streams
// of files reached under plain working names listed in "join.txt"; the
// concat filter method opens every file itself and re-encodes. Files with
// different suffixes go straight to the filter method.
class JoinPlan
{
public:
    // What "ffmpeg -i" found in one input.
    struct Clip
    {
        bool hasVideo = false;
        QSize size;          // of the first video stream
        bool hasAudio = false;
        QString seconds;     // the listed duration ("2.04"), empty when unknown
    };

    explicit JoinPlan(const QStringList &inputPaths);

    // The inputs as the probe "ffmpeg -i <every input>" listed them, in
    // order; count entries, an input the listing does not mention is empty.
    static QList<Clip> readClips(const QString &probeOutput, int count);
    // With the probed inputs the plan knows whether the list method keeps
    // every stream, and the filter scales and fills in silence where needed.
    void setClips(const QList<Clip> &clips);
    // The index of the first input without a picture; -1 when all have one.
    int firstClipWithoutVideo() const;
    // True unless the probed inputs differ in picture size or in having
    // sound: then the list method would lose a stream or change size midway.
    bool streamsAlike() const;

    bool hasMixedSuffixes() const;
    // The shared suffix in lower case; "mp4" for mixed files or a suffix
    // that is not plain letters and digits.
    QString outputExtension() const;
    // The first free "Join_file.<ext>", "Join_file(0).<ext>", ... in the
    // first file's folder.
    QString outputPath() const;

    // "segment_<i>" plus the file's own suffix when that is plain.
    QStringList workingNames() const;
    // Puts every file under its working name and the list file "join.txt"
    // into folder; false when any of it cannot be made.
    bool prepareListMethod(const ToolWorkFolder &folder) const;
    static QString listFileName();

    static QStringList listArguments(const QString &listPath, const QString &output);
    // Without probed inputs, or when every input has sound and the first
    // input's picture size, stream 0 is taken as an input's picture and
    // stream 1 as its sound. Otherwise every picture is scaled to the first
    // one's size and an input without sound gives silence of its length
    // (no sound at all when none has any).
    QStringList filterArguments(const QString &output) const;

    // The sum of the "Duration:" values of every line of text: the length of
    // the joined file when text is the description of all inputs.
    static qint64 summedDurations(const QString &text);

private:
    QString lowerSuffix(int index) const;
    bool needsNormalising() const;
    bool anyAudio() const;
    QString normalisingGraph() const;

    QStringList m_inputs;
    QList<Clip> m_clips;
};
