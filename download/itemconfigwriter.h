#pragma once

#include <QList>
#include <QPair>
#include <QString>

// Writes values into item folders' config.ini on threads of its own, those of
// one file in the order given. Every QSettings write waits for the disk twice, which a list's
// entries, one every 10 ms, cannot afford on the GUI thread. Whoever reads an
// item's config.ini first waits for that file's writes with waitFor().
class ItemConfigWriter
{
public:
    static void write(const QString &iniPath, const QList<QPair<QString, QString>> &values);
    // Returns once every write given for iniPath is in the file.
    static void waitFor(const QString &iniPath);
};
