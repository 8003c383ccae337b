#pragma once

#include <QString>

#include <functional>

// The file an ffmpeg job writes before the output has its name: a hidden
// "." + the output's stem + ".pomarel-" + a token + "." + its extension,
// created exclusively beside the output, so that the job may run with -y on
// it and on nothing else, and ffmpeg still reads the container from the
// extension. A job that wrote it whole gives it the first free name of its
// form by a rename that never replaces; any other end removes it, and only
// it. One that a kill of the program left behind is removed by the next start
// or by the next claim in its folder (ClaimRecords).
class OutputClaim
{
public:
    using Names = std::function<QString(int number)>;

    // Creates a new temporary for outputPath; one still held goes first.
    // False, holding nothing, when the folder refuses the file.
    bool create(const QString &outputPath);
    bool isHeld() const;
    // The temporary's path; empty when nothing is held.
    QString path() const;

    // Renames the temporary to the first of names(-1), names(0), ... that
    // is free; a taken name is never replaced. Returns the name it took;
    // empty, with the temporary removed, when the rename fails otherwise.
    QString publish(const Names &names);
    // publish() with outputPath as the only name; false, with the
    // temporary removed, when it is taken or the rename fails.
    bool publishAs(const QString &outputPath);
    // Removes the temporary.
    void discard();

    // True for a name of the temporaries' form.
    static bool isClaimName(const QString &fileName);

private:
    QString m_path;
};
