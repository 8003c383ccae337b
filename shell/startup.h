#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;
class SingleInstance;

// Steps of the program's start-up that main runs before the main window.

// The program folder and its plug-in folders first, then the system's own
// plug-in folders (Debian keeps the SQLite driver and the gif reader there).
QStringList programLibraryPaths(const QString &appDir, const QStringList &systemPaths);

// Installs programLibraryPaths() and returns the non-empty paths Qt found,
// for the log once its handler is installed: nothing is printed before it.
QStringList installLibraryPaths(const QString &appDir);

void setUtf8Codec();

// Registers the fonts of appDir + "/font"; Lato Regular 10 pt becomes the
// application font when it loads. A missing font is skipped.
void loadApplicationFonts(const QString &appDir);

// The Chinese interface font: an installed Microsoft YaHei when there is
// one, else the shipped face appDir + "/font/sum" at 10 pt. Nothing changes
// when neither loads.
void setChineseFont(const QString &appDir);

// Half the size difference on each axis, never more than 300 pixels from the
// desktop's top-left corner.
QPoint initialWindowPosition(const QSize &desktop, const QSize &window);

// What is wrong with the private folder (log and work files), as a sentence
// for a person; empty when it can be used.
QString privateFolderWarning();

// The start-up message when the program's lock cannot be taken for a reason
// of its own (its folder or its file cannot be used); empty when it is held
// or only held by another start.
QString lockProblemWarning(const SingleInstance &instance);

// Tells the person about a start-up problem: always on standard error, and
// in the program's message box (over parent, when there is one).
void showStartupProblem(const QString &message, QWidget *parent);
