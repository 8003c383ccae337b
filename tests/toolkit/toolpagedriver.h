#pragma once

#include <QStringList>

class DialogAnswerer;

// Drives the file pickers of the tool pages the way a user does: the next
// file dialog opens folder and chooses the named files in it.
class ToolPageDriver
{
public:
    static void chooseInNextFileDialog(DialogAnswerer &answerer, const QString &folder, const QStringList &names);
};
