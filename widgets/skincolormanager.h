/*
 * Declares the singleton colour scheme and a free lookup helper. The colours are public fields and
 * lists that getColor and the style sheet builders read, and that setDefaultColors and applyHue
 * rewrite.
 */
#pragma once

#include <QString>
#include <QStringList>

// The process-wide colour scheme: fixed defaults shifted in hue by the stored
// delta. Pages ask it for colours and style sheets whenever they re-skin.
class SkinColorManager
{
public:
    static SkinColorManager *getInstance();

    QString getColor(const QString &key) const;
    // head picks the selector (0 QWidget, 1 QLabel). index picks a label colour pair. fontSize,
    // fontWeight and radius are written only when positive.
    QString getStyleSheet(int head, int index, int fontSize, int fontWeight, int radius) const;
    QString getLabelStyleSheet(int index, int fontSize, int fontWeight, int radius) const;
    // state picks one of three list sets (1, 2, otherwise 0), and variant picks an entry in it.
    // The four flags choose which borders are drawn.
    QString getBorderStyleSheet(int head, int state, int variant, int fontSize, int fontWeight,
                                int radius, bool left, bool top, bool right, bool bottom) const;
    QString getLabelBorderStyleSheet(int state, int variant, int fontSize, int fontWeight,
                                     int radius, bool left, bool top, bool right, bool bottom) const;

    // Shifts one colour's hue by delta, clamped to 0..360, and passes "none" through unchanged.
    static QString shiftHue(const QString &colour, int delta);
    void applyHue(int delta);
    void clearColorLists();
    void setDefaultColors(int delta);
    void loadSettings();

    int skincolorIndex;
    // skincolorDxy is the hue delta that loadSettings applies.
    int skincolorDxy;

    QString leftbgcolor;
    QString rightbgcolor;
    QString company_color;
    QString txtcolor_main;
    QString txtcolor_main2;
    QString txtcolor_main3;
    QString linecolor;
    QString linecolor_select;
    QString dlprogress_color;
    QString dlprogress_bgcolor;
    QString tookit_movecolor;

    QStringList labelBgColors;
    QStringList labelTextColors;
    // The digits 0, 1 and 2 are the states chosen by getBorderStyleSheet; each list holds one
    // entry per variant.
    QStringList bgColors0;
    QStringList textColors0;
    QStringList borderColors0;
    QStringList bgColors1;
    QStringList textColors1;
    QStringList borderColors1;
    QStringList bgColors2;
    QStringList textColors2;
    QStringList borderColors2;

private:
    SkinColorManager();
    // Copying is deleted, so the object from getInstance stays the only one.
    SkinColorManager(const SkinColorManager &) = delete;
    SkinColorManager &operator=(const SkinColorManager &) = delete;

    static QString styleSheetHead(int head, int fontSize, int fontWeight, int radius);
    QList<QString *> shiftedNamedColors();
    QList<QStringList *> stateLists();
};

// The current skin's colour for key, the form style sheets are built from.
QString colour(const char *key);
