/*
 * Gives one tool job a scratch folder made by QTemporaryDir under the program's work folder, and
 * puts input files into it by copy or by link under names from workingName. Every path and copy
 * call first asks isValid, so an object whose folder could not be made answers empty paths and
 * false.
 */
#include "toolkit/toolworkfolder.h"

#include "services/folders.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>

bool ToolWorkFolder::isPlainSuffix(const QString &suffix)
{
    // The unicode() < 128 test keeps isLetterOrNumber from passing non-ASCII letters such as "é".
    const auto plainCharacter = [](QChar c) { return c.unicode() < 128 && c.isLetterOrNumber(); };
    return !suffix.isEmpty() && std::all_of(suffix.cbegin(), suffix.cend(), plainCharacter);
}

ToolWorkFolder::ToolWorkFolder()
{
    // An empty base leaves m_folder null, so isValid stays false.
    const QString base = getWorkTempFolder();
    if (!base.isEmpty())
        m_folder = std::make_unique<QTemporaryDir>(base + QStringLiteral("/tool-XXXXXX"));
}

ToolWorkFolder::~ToolWorkFolder() = default;

bool ToolWorkFolder::isValid() const
{
    return m_folder && m_folder->isValid();
}

QString ToolWorkFolder::path() const
{
    return isValid() ? m_folder->path() : QString();
}

QString ToolWorkFolder::filePath(const QString &name) const
{
    return isValid() ? m_folder->filePath(name) : QString();
}

bool ToolWorkFolder::copyIn(const QString &source, const QString &name) const
{
    return isValid() && QFile::copy(source, filePath(name));
}

bool ToolWorkFolder::linkIn(const QString &source, const QString &name) const
{
    // The absolute path keeps a relative source such as "clip.mp4" from being read as a target
    // relative to the link's own folder.
    return isValid() && QFile::link(QFileInfo(source).absoluteFilePath(), filePath(name));
}

QString ToolWorkFolder::workingName(const QString &stem, const QString &sourcePath)
{
    const QString suffix = QFileInfo(sourcePath).suffix();
    // For stem "subtitle": "a/Movie.srt" gives "subtitle.srt"; "a/Movie" (empty suffix) or
    // "a/Movie.s rt" gives "subtitle".
    return isPlainSuffix(suffix) ? stem + QLatin1Char('.') + suffix : stem;
}
