#pragma once

#include <QByteArray>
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
    explicit JoinPlan(const QStringList &inputPaths);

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
    QStringList filterArguments(const QString &output) const;

    // The sum of the "Duration:" values of every line of text: the length of
    // the joined file when text is the description of all inputs.
    static qint64 summedDurations(const QString &text);

private:
    QString lowerSuffix(int index) const;

    QStringList m_inputs;
};
