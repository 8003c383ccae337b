#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// A scratch folder of its own for one tool job, made fresh inside the
// program's private work folder and removed with everything in it when the
// object goes. Working names never meet a file of the user's: nothing else
// lives in the folder.
class ToolWorkFolder
{
public:
    ToolWorkFolder();
    ~ToolWorkFolder();

    bool isValid() const;
    QString path() const;
    QString filePath(const QString &name) const;

    // A byte copy of source under name; false when it cannot be made.
    bool copyIn(const QString &source, const QString &name) const;
    // A link named name to source, so that a tool finds a large file under
    // a plain name without a copy; false when it cannot be made.
    bool linkIn(const QString &source, const QString &name) const;

    // stem + "." + the suffix of sourcePath when that suffix is plain
    // letters and digits, else stem alone: a name that is safe in a list
    // file line and on a command line.
    static QString workingName(const QString &stem, const QString &sourcePath);
    // True for a non-empty text of ASCII letters and digits only.
    static bool isPlainSuffix(const QString &suffix);

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};
