/*
 * Builds the colour scheme once. The constructor reads the stored hue delta, fills the named
 * colours and the per-variant lists with fixed defaults, and shifts every hue except
 * company_color's by that delta. getColor looks a colour up by name. The style sheet builders join
 * a selector and a font and radius head with colours picked from the lists by state and variant.
 * The scheme is rebuilt only when setDefaultColors or loadSettings runs again.
 */
#include "widgets/skincolormanager.h"

#include "services/settingsstore.h"

#include <QColor>

namespace {

// Stored colours may carry padding (the default "none   "), so they are trimmed first. "none"
// becomes an empty string so that the caller leaves the property out.
QString trimmedColourOrEmpty(const QString &colour)
{
    const QString trimmed = colour.trimmed();
    return trimmed == QLatin1String("none") ? QString() : trimmed;
}

// ("top", true, "#5b5960") gives "border-top:1px solid #5b5960;", and ("top", false, any colour)
// gives "border-top: none;".
QString borderPiece(const char *side, bool on, const QString &colour)
{
    const QString name = QLatin1String(side);
    if (on)
        return QStringLiteral("border-%1:1px solid %2;").arg(name, colour);
    return QStringLiteral("border-%1: none;").arg(name);
}

} // namespace

SkinColorManager *SkinColorManager::getInstance()
{
    // Created on the first call and never deleted. Its constructor loads settings, so that first
    // call reads the settings store.
    static SkinColorManager *instance = new SkinColorManager();
    return instance;
}

SkinColorManager::SkinColorManager()
    : skincolorIndex(0)
    , skincolorDxy(0)
{
    loadSettings();
}

QString SkinColorManager::getColor(const QString &key) const
{
    // Matching ignores case: "LineColor" finds linecolor. An unknown key returns leftbgcolor, not
    // an empty string.
    const QString lower = key.toLower();
    const QList<QPair<const char *, const QString *>> table = {
        {"leftbgcolor", &leftbgcolor},
        {"rightbgcolor", &rightbgcolor},
        {"linecolor", &linecolor},
        {"linecolor_select", &linecolor_select},
        {"tookit_movecolor", &tookit_movecolor},
        {"dlprogress_color", &dlprogress_color},
        {"dlprogress_bgcolor", &dlprogress_bgcolor},
        {"txtcolor_main", &txtcolor_main},
        {"txtcolor_main2", &txtcolor_main2},
        {"txtcolor_main3", &txtcolor_main3},
        {"company_color", &company_color},
    };
    for (const auto &entry : table) {
        if (lower == QLatin1String(entry.first))
            return *entry.second;
    }
    return leftbgcolor;
}

QString SkinColorManager::styleSheetHead(int head, int fontSize, int fontWeight, int radius)
{
    QString sheet;
    // head 0 opens a QWidget selector and 1 a QLabel selector; any other value opens none.
    // styleSheetHead(1, 14, 600, 0) gives "QLabel{font-size:14px;font-weight:600;", since zero or
    // negative values are left out.
    if (head == 0)
        sheet += QLatin1String("QWidget{");
    else if (head == 1)
        sheet += QLatin1String("QLabel{");
    if (fontSize > 0)
        sheet += QStringLiteral("font-size:%1px;").arg(fontSize);
    if (fontWeight > 0)
        sheet += QStringLiteral("font-weight:%1;").arg(fontWeight);
    if (radius > 0)
        sheet += QStringLiteral("border-radius:%1px;").arg(radius);
    return sheet;
}

QString SkinColorManager::getStyleSheet(int head, int index, int fontSize, int fontWeight, int radius) const
{
    QString sheet = styleSheetHead(head, fontSize, fontWeight, radius);
    // An index past labelBgColors falls back to entry 0. With the defaults, index 2 has the
    // background "none   ", which trims to empty and is left out, so the sheet gets only a text
    // colour.
    const int entry = index < labelBgColors.size() ? index : 0;
    const QString text = trimmedColourOrEmpty(labelTextColors.value(entry));
    const QString background = trimmedColourOrEmpty(labelBgColors.value(entry));
    if (!text.isEmpty())
        sheet += QStringLiteral("color:%1;").arg(text);
    if (!background.isEmpty())
        sheet += QStringLiteral("background-color:%1;").arg(background);
    return sheet + QLatin1Char('}');
}

QString SkinColorManager::getLabelStyleSheet(int index, int fontSize, int fontWeight, int radius) const
{
    return getStyleSheet(1, index, fontSize, fontWeight, radius);
}

QString SkinColorManager::getBorderStyleSheet(int head, int state, int variant, int fontSize,
                                              int fontWeight, int radius, bool left, bool top,
                                              bool right, bool bottom) const
{
    QString sheet = styleSheetHead(head, fontSize, fontWeight, radius);
    // The variant is bounds-checked only against textColors0. value() returns an empty string for
    // any list shorter than that.
    const int entry = variant < textColors0.size() ? variant : 0;
    const QStringList *bg = &bgColors0;
    const QStringList *text = &textColors0;
    const QStringList *border = &borderColors0;
    // State 1 and state 2 select the second and third list sets; any other state keeps set 0.
    if (state == 1) {
        bg = &bgColors1;
        text = &textColors1;
        border = &borderColors1;
    } else if (state == 2) {
        bg = &bgColors2;
        text = &textColors2;
        border = &borderColors2;
    }
    const QString borderColour = border->value(entry);
    sheet += QStringLiteral("color:%1;").arg(text->value(entry));
    sheet += QStringLiteral("background-color:%1;").arg(bg->value(entry));
    // All four sides are always written, in left, top, right, bottom order, each either drawn or
    // set to none.
    sheet += borderPiece("left", left, borderColour);
    sheet += borderPiece("top", top, borderColour);
    sheet += borderPiece("right", right, borderColour);
    sheet += borderPiece("bottom", bottom, borderColour);
    return sheet + QLatin1Char('}');
}

QString SkinColorManager::getLabelBorderStyleSheet(int state, int variant, int fontSize, int fontWeight,
                                                   int radius, bool left, bool top, bool right,
                                                   bool bottom) const
{
    return getBorderStyleSheet(1, state, variant, fontSize, fontWeight, radius, left, top, right, bottom);
}

QString SkinColorManager::shiftHue(const QString &colour, int delta)
{
    // "none" is returned untrimmed and unparsed, so getStyleSheet can still drop it later.
    if (colour.trimmed() == QLatin1String("none"))
        return colour;
    QColor parsed;
    parsed.setNamedColor(colour);
    int hue = 0;
    int saturation = 0;
    int value = 0;
    int alpha = 0;
    // Greys report hue -1. With zero saturation the clamped hue has no effect, so #fafafa comes
    // back as #FAFAFA.
    parsed.getHsv(&hue, &saturation, &value, &alpha);
    // Hues are limited, not wrapped: a large negative delta lands on red.
    const int shifted = qBound(0, hue + delta, 360);
    const QColor result = QColor::fromHsv(shifted, saturation, value, alpha);
    // The result is always uppercase #RRGGBB, and alpha is dropped from the text.
    return QString::asprintf("#%02X%02X%02X", result.red(), result.green(), result.blue());
}

QList<QString *> SkinColorManager::shiftedNamedColors()
{
    // company_color is not in this list, so it keeps its default under any delta.
    return {&leftbgcolor,       &rightbgcolor,     &txtcolor_main,      &txtcolor_main2,
            &txtcolor_main3,    &linecolor,        &linecolor_select,   &dlprogress_color,
            &dlprogress_bgcolor, &tookit_movecolor};
}

QList<QStringList *> SkinColorManager::stateLists()
{
    return {&bgColors0, &textColors0, &borderColors0, &bgColors1, &textColors1,
            &borderColors1, &bgColors2, &textColors2, &borderColors2};
}

void SkinColorManager::applyHue(int delta)
{
    for (QString *colour : shiftedNamedColors())
        *colour = shiftHue(*colour, delta);
    // labelBgColors must be at least as long as labelTextColors, because its entries are assigned
    // by index.
    for (int i = 0; i < labelTextColors.size(); ++i) {
        labelTextColors[i] = shiftHue(labelTextColors[i], delta);
        labelBgColors[i] = shiftHue(labelBgColors.value(i), delta);
    }
    const QList<QStringList *> lists = stateLists();
    // All nine state lists are shifted together, walked by the length of bgColors0; each must have
    // at least that many entries.
    for (int i = 0; i < bgColors0.size(); ++i) {
        for (QStringList *list : lists)
            (*list)[i] = shiftHue(list->value(i), delta);
    }
}

void SkinColorManager::clearColorLists()
{
    labelBgColors.clear();
    labelTextColors.clear();
    for (QStringList *list : stateLists())
        list->clear();
}

void SkinColorManager::setDefaultColors(int delta)
{
    // Every colour is reset before applyHue, so calling this again with a new delta shifts from
    // the defaults rather than adding to an earlier shift.
    clearColorLists();
    leftbgcolor = QStringLiteral("#363538");
    rightbgcolor = QStringLiteral("#302e34");
    company_color = QStringLiteral("#170834");
    txtcolor_main = QStringLiteral("#fafafa");
    txtcolor_main2 = QStringLiteral("#868687");
    txtcolor_main3 = QStringLiteral("#777777");
    linecolor = QStringLiteral("#4c4a51");
    linecolor_select = QStringLiteral("#5b5960");
    dlprogress_color = QStringLiteral("#45295f");
    dlprogress_bgcolor = QStringLiteral("#221026");
    tookit_movecolor = QStringLiteral("#232226");

    labelBgColors = QStringList{"#6b4f85", "#45295f", "none   "};
    labelTextColors = QStringList{"#f7eeff", "#f7eeff", "#8a8a8a"};

    // Each state set is four variants wide, and getBorderStyleSheet indexes it by variant.
    bgColors0 = QStringList{"#6e43a5", "#302e34", "#363538", "#363538"};
    textColors0 = QStringList{"#ffffff", "#6e43a5", "#ffffff", "#ffffff"};
    borderColors0 = QStringList{"#6e43a5", "#6e43a5", "#363538", "#5b5960"};
    bgColors1 = QStringList{"#8448bb", "#302e34", "#2b2a2d", "#363538"};
    textColors1 = QStringList{"#ffffff", "#8448bb", "#ffffff", "#ffffff"};
    borderColors1 = QStringList{"#8448bb", "#8448bb", "#2b2a2d", "#5b5960"};
    bgColors2 = QStringList{"#211931", "#302e34", "#8849bf", "#302e34"};
    textColors2 = QStringList{"#8c8c8c", "#b788e2", "#ffffff", "#ffffff"};
    borderColors2 = QStringList{"#211931", "#b788e2", "#8849bf", "#5b5960"};

    applyHue(delta);
}

void SkinColorManager::loadSettings()
{
    // When unset, the index defaults to 0 and the delta to -6. skincolorIndex is stored, but only
    // the delta shapes the colours here.
    skincolorIndex = getSettingValue(QStringLiteral("SkincolorIndex"), QStringLiteral("0")).toInt();
    skincolorDxy = getSettingValue(QStringLiteral("SkincolorDxy"), QStringLiteral("-6")).toInt();
    setDefaultColors(skincolorDxy);
}

// Looks up on the shared instance and creates it on first use.
QString colour(const char *key)
{
    return SkinColorManager::getInstance()->getColor(QLatin1String(key));
}
