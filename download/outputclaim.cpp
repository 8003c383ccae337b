/*
 * Holds at most one temporary output in m_path. create() makes it exclusively with a random token
 * beside the output and records it with ClaimRecords. publish() or publishAs() renames it without
 * replacing anything, and discard() deletes it; each of them drops the record as the hold ends.
 * isClaimName recognises the form so that leftovers can be told apart.
 */
#include "download/outputclaim.h"

#include "download/claimrecords.h"
#include "download/outputnames.h"
#include "platform/noreplacemove.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtDebug>

#include <cerrno>

namespace {

const QString kMark = QStringLiteral(".pomarel-");

QString temporaryPath(const QFileInfo &output)
{
    // The range keeps the token at exactly eight lowercase hex digits, matching isClaimName.
    const QString token = QString::number(QRandomGenerator::global()->bounded(0x10000000u, 0xffffffffu), 16);
    const QString suffix = output.suffix();
    const QString ending = kMark + token + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    const QString stem = suffix.isEmpty() ? output.fileName() : output.fileName().chopped(suffix.size() + 1);
    // ".pomarel-" (9) + token (8) + ".mp4" (4) is 21 bytes, leaving 255 − 1 − 21 = 233 for the
    // stem after the leading ".".
    const int stemBytes = maxFileNameBytes - 1 - ending.toUtf8().size();
    return output.absolutePath() + QLatin1String("/.") + cutToUtf8Bytes(stem, stemBytes) + ending;
}

} // namespace

bool OutputClaim::create(const QString &outputPath)
{
    discard();
    const QFileInfo output(outputPath);
    // What an earlier run's stop left in this folder goes first.
    ClaimRecords::removeLeftovers(output.absolutePath());
    // The loop ends only on success or on a failure not caused by a taken name.
    for (;;) {
        // NewOnly is O_EXCL: no file, folder or link of anyone else's is opened.
        QFile file(temporaryPath(output));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_path = file.fileName();
            if (!ClaimRecords::add(m_path))
                qWarning("No record of %s: a stop would leave it", qUtf8Printable(m_path));
            return true;
        }
        // Only a token someone else holds is worth another try.
        if (!pathIsTaken(file.fileName()))
            return false;
    }
}

bool OutputClaim::isHeld() const
{
    return !m_path.isEmpty();
}

QString OutputClaim::path() const
{
    return m_path;
}

QString OutputClaim::publish(const Names &names)
{
    // Starts at names(-1). An EEXIST moves on to the next number, and any other error discards,
    // which clears m_path and ends the loop.
    for (int number = -1; isHeld(); ++number) {
        const QString name = names(number);
        int error = 0;
        if (renameWithoutReplacing(m_path, name, &error)) {
            ClaimRecords::remove(m_path);
            m_path.clear();
            return name;
        }
        if (error != EEXIST)
            discard();
    }
    // Reached only after discard(), so nothing is held.
    return QString();
}

bool OutputClaim::publishAs(const QString &outputPath)
{
    // No error is asked for: a taken name and any other failure both end in discard().
    const bool published = isHeld() && renameWithoutReplacing(m_path, outputPath);
    if (published) {
        ClaimRecords::remove(m_path);
        m_path.clear();
    }
    // After a rename m_path is already empty, so this removes nothing.
    discard();
    return published;
}

void OutputClaim::discard()
{
    if (isHeld()) {
        QFile::remove(m_path);
        ClaimRecords::remove(m_path);
    }
    m_path.clear();
}

bool OutputClaim::isClaimName(const QString &fileName)
{
    // A leading dot, any stem (newlines too), the mark, eight hex digits, then at most one
    // extension without a dot.
    static const QRegularExpression form(QStringLiteral("^\\..*\\.pomarel-[0-9a-f]{8}(\\.[^.]*)?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    return form.match(fileName).hasMatch();
}
