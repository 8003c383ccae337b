#pragma once

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QWidget;

// Looks and set-up shared by the pages of the preferences window. Sizes are
// design pixels, multiplied by uiScaleFactor here.

// The combo box sheet of the settings pages (text in txtcolor_main2).
QString settingComboStyleSheet();

// The check box sheet with the program's own indicator pictures.
QString settingCheckStyleSheet();

// "QLabel{font-size:<size>px;color:<colour>;}" for a skin colour key.
QString settingLabelStyleSheet(const QString &colourKey, int designFontSize = 12);

// Not editable, no focus frame, icons 10 by 30 design pixels.
void setUpSettingCombo(QComboBox *box, QWidget *delegateParent);

// Replaces the items, each with the list marker icon.
void fillSettingCombo(QComboBox *box, const QStringList &texts);

// Style and text of a check box.
void skinSettingCheckBox(QCheckBox *box, const QString &text);

// "TRUE" or "FALSE", the form every flag of the settings store takes.
QString settingFlag(bool on);
