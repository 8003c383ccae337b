#include "tests/support/clipcopies.h"

#include <QFile>
#include <QFileInfo>

bool ClipCopies::make(const QString &path, const ClipMaker::Options &options, QString *error)
{
    // The arguments for a name of the same container say all that makes the clip.
    const QString key = ClipMaker::arguments("clip." + QFileInfo(path).suffix(), options).join(QChar(0));
    QString original = m_made.value(key);
    if (original.isEmpty()) {
        original = m_originals.filePath(QString::number(m_made.size()) + "." + QFileInfo(path).suffix());
        if (!ClipMaker::make(original, options, error))
            return false;
        m_made.insert(key, original);
    }
    if (QFile::copy(original, path))
        return true;
    if (error)
        *error = QStringLiteral("cannot copy %1 to %2").arg(original, path);
    return false;
}
