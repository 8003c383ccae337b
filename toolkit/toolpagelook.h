#pragma once

#include <QString>

class MyPushButton;
class MyTempButton2;
class QComboBox;
class QLabel;
class QPixmap;
class QTreeWidget;
class QWidget;

// The look the tool pages share: their lists, "+" and start buttons, step
// lines, combo boxes and radio-style option buttons. Sizes are given before
// scaling; every function applies the UI scale factor.
class ToolPageLook
{
public:
    // value × the UI scale factor, truncated.
    static int scaled(double value);

    // The page's background in "rightbgcolor".
    static void paintBackground(QWidget *page);

    // A file list of the list pages: name, status and the hidden path.
    static QTreeWidget *createFileList(QWidget *page);
    static void styleFileList(QTreeWidget *list);

    // The round "+" button beside a list.
    static void styleAddButton(MyTempButton2 *button);
    // The bold start button (and other bordered text buttons).
    static void styleStartButton(MyTempButton2 *button);

    // Rich text of a step line: bold step name, then the hint.
    static QString stepText(const QString &step, const QString &hint);
    static void styleStepLabel(QLabel *label, const QString &step, const QString &hint);
    // A plain text label in "txtcolor_main2".
    static void styleTextLabel(QLabel *label, const QString &text);
    // "QLabel { color: ...;font-size:12px;}" in the colour of the key.
    static QString textSheet(const QString &colourKey);
    // A bordered label that shows a chosen path.
    static QString pathLabelSheet();

    static void styleComboBox(QComboBox *box);
    // A bordered label that shows a chosen path as plain text.
    static void stylePathLabel(QLabel *label);
    // A line edit on the page's background.
    static QString editSheet();

    // A radio-style option button cut from ":/images/radio.png"; the
    // disabled look is the chosen one.
    static void styleRadioButton(MyPushButton *button, const QPixmap &radio);
    // Icon and text children inside an option button already placed.
    static void placeRadioChildren(MyPushButton *button);
    static void setRadioText(MyPushButton *button, const QString &text);
};
