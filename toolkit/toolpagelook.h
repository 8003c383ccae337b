#pragma once

#include <QString>

class MyPushButton;
class MyTempButton2;
class QPixmap;
class QTreeWidget;
class QWidget;

// The look the tool pages share: step lines, the round "+" buttons, the start
// button, path labels, the file list and the radio option buttons. Sizes are
// multiplied by the scale factor; colours come from the skin.
class ToolPageLook
{
public:
    // n × the scale factor, truncated.
    static int scaled(int n);
    // The page's ground: "rightbgcolor", filled.
    static void paintPageGround(QWidget *page);
    // Bold step word, a non-breaking space, then the instruction; upright.
    static QString stepText(const QString &stepWord, const QString &instruction);
    // "QLabel { color: ...;font-size:12px;}" in the colour of the key.
    static QString textSheet(const QString &colourKey);
    // A line edit on the page's ground.
    static QString editSheet();
    // A bordered label that shows a chosen path.
    static QString pathLabelSheet();
    // The three looks of a round "+" button, its text and alignment.
    static void stylePlusButton(MyTempButton2 *button);
    // The three looks of a start button and its text.
    static void styleStartButton(MyTempButton2 *button, const QString &text);
    // Scroll bars and rows of a file list.
    static void styleFileList(QTreeWidget *list);
    // Columns of a file list: name, status (140), hidden path.
    static void setupFileList(QTreeWidget *list);
    // A radio option: the mark from radio.png beside its text.
    static void setupRadioButton(MyPushButton *button, const QPixmap &radio);
};
