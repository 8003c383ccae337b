/*
 * Turns a subtitle language code into a display name. getLanguageName splits the code into a
 * language and a region, looks each up in its own table, and joins the two names as
 * "Language-Region". The names are marked with QT_TRANSLATE_NOOP so the translation tools collect
 * them, and they are translated only at lookup through QCoreApplication::translate in the same
 * context, so the result follows whatever translator is installed. An unknown language gives empty
 * text; an unknown region only drops the suffix.
 */
#include "services/languagenames.h"

#include <QCoreApplication>
#include <QStringList>

namespace {
// One row of a name table, looked up by exact code.
struct NameEntry
{
    // The lower-case code the lookup compares against.
    const char *code;
    // The English text, which is also the translation key, so it must match the translation files
    // character for character.
    const char *source;
};

// Source texts are translation keys: blanks and spellings stay as they are.
const NameEntry kLanguages[] = {
    {"zh", QT_TRANSLATE_NOOP("TuBeMainWidget", "Chinese ")},
    {"nl", QT_TRANSLATE_NOOP("TuBeMainWidget", "Dutch ")},
    {"en", QT_TRANSLATE_NOOP("TuBeMainWidget", "English ")},
    {"fr", QT_TRANSLATE_NOOP("TuBeMainWidget", "French ")},
    {"de", QT_TRANSLATE_NOOP("TuBeMainWidget", "German")},
    {"it", QT_TRANSLATE_NOOP("TuBeMainWidget", "Italian ")},
    {"pt", QT_TRANSLATE_NOOP("TuBeMainWidget", "Portuguese ")},
    {"es", QT_TRANSLATE_NOOP("TuBeMainWidget", "Spanish ")},
    {"bn", QT_TRANSLATE_NOOP("TuBeMainWidget", "Bengal ")},
    {"hr", QT_TRANSLATE_NOOP("TuBeMainWidget", "Croatia ")},
    {"cs", QT_TRANSLATE_NOOP("TuBeMainWidget", "Czech ")},
    {"da", QT_TRANSLATE_NOOP("TuBeMainWidget", "Danish ")},
    {"el", QT_TRANSLATE_NOOP("TuBeMainWidget", "Greek ")},
    {"he", QT_TRANSLATE_NOOP("TuBeMainWidget", "Hebrew ")},
    {"hi", QT_TRANSLATE_NOOP("TuBeMainWidget", "Hindi ")},
    {"hu", QT_TRANSLATE_NOOP("TuBeMainWidget", "Hungarian ")},
    {"in", QT_TRANSLATE_NOOP("TuBeMainWidget", "Indonesia ")},
    {"ja", QT_TRANSLATE_NOOP("TuBeMainWidget", "Japanese ")},
    {"ko", QT_TRANSLATE_NOOP("TuBeMainWidget", "Korean ")},
    {"ms", QT_TRANSLATE_NOOP("TuBeMainWidget", "Malay ")},
    {"fa", QT_TRANSLATE_NOOP("TuBeMainWidget", "Farsi ")},
    {"pl", QT_TRANSLATE_NOOP("TuBeMainWidget", "Polish ")},
    {"ro", QT_TRANSLATE_NOOP("TuBeMainWidget", "Romanian ")},
    {"ru", QT_TRANSLATE_NOOP("TuBeMainWidget", "Russian ")},
    {"sr", QT_TRANSLATE_NOOP("TuBeMainWidget", "Serbian ")},
    {"sv", QT_TRANSLATE_NOOP("TuBeMainWidget", "Swedish ")},
    {"th", QT_TRANSLATE_NOOP("TuBeMainWidget", "Thai ")},
    {"tr", QT_TRANSLATE_NOOP("TuBeMainWidget", "Turkish ")},
    {"ur", QT_TRANSLATE_NOOP("TuBeMainWidget", "Uhl Du ")},
    {"vi", QT_TRANSLATE_NOOP("TuBeMainWidget", "Vietnamese ")},
    {"ca", QT_TRANSLATE_NOOP("TuBeMainWidget", "Catalan ")},
    {"lv", QT_TRANSLATE_NOOP("TuBeMainWidget", "Latvia ")},
    {"lt", QT_TRANSLATE_NOOP("TuBeMainWidget", "Lithuania ")},
    {"nb", QT_TRANSLATE_NOOP("TuBeMainWidget", "Norwegian ")},
    {"sk", QT_TRANSLATE_NOOP("TuBeMainWidget", "Slovakia ")},
    {"sl", QT_TRANSLATE_NOOP("TuBeMainWidget", "Slovenia ")},
    {"bg", QT_TRANSLATE_NOOP("TuBeMainWidget", "Bulgarian ")},
    {"uk", QT_TRANSLATE_NOOP("TuBeMainWidget", "Ukraine ")},
    {"tl", QT_TRANSLATE_NOOP("TuBeMainWidget", "Filipino ")},
    {"fi", QT_TRANSLATE_NOOP("TuBeMainWidget", "Finnish ")},
    {"af", QT_TRANSLATE_NOOP("TuBeMainWidget", "South African ")},
    {"rm", QT_TRANSLATE_NOOP("TuBeMainWidget", "romansh ")},
    {"my", QT_TRANSLATE_NOOP("TuBeMainWidget", "Burmese ")},
    {"km", QT_TRANSLATE_NOOP("TuBeMainWidget", "Kampuchea ")},
    {"am", QT_TRANSLATE_NOOP("TuBeMainWidget", "Am ha ")},
    {"be", QT_TRANSLATE_NOOP("TuBeMainWidget", "Belarus ")},
    {"et", QT_TRANSLATE_NOOP("TuBeMainWidget", "Estonia ")},
    {"sw", QT_TRANSLATE_NOOP("TuBeMainWidget", "Swahili ")},
    {"zu", QT_TRANSLATE_NOOP("TuBeMainWidget", "Zulu ")},
    {"az", QT_TRANSLATE_NOOP("TuBeMainWidget", "Azerbaijani ")},
    {"hy", QT_TRANSLATE_NOOP("TuBeMainWidget", "Armenia ")},
    {"ka", QT_TRANSLATE_NOOP("TuBeMainWidget", "Georgian ")},
    {"lo", QT_TRANSLATE_NOOP("TuBeMainWidget", "Laotian ")},
    {"mn", QT_TRANSLATE_NOOP("TuBeMainWidget", "Mongolian ")},
    {"ne", QT_TRANSLATE_NOOP("TuBeMainWidget", "Nepalese ")},
    {"kk", QT_TRANSLATE_NOOP("TuBeMainWidget", "Kazakh ")},
    {"si", QT_TRANSLATE_NOOP("TuBeMainWidget", "Sinhala ")},
    {"ar", QT_TRANSLATE_NOOP("TuBeMainWidget", "Arabic ")},
};

// "cn" is handled apart: its name stays English in every language.
const NameEntry kRegions[] = {
    {"hans", QT_TRANSLATE_NOOP("TuBeMainWidget", "Simplified")},
    {"hant", QT_TRANSLATE_NOOP("TuBeMainWidget", "Traditional")},
    {"tw", QT_TRANSLATE_NOOP("TuBeMainWidget", "Traditional")},
    {"hk", QT_TRANSLATE_NOOP("TuBeMainWidget", "Hong Kong")},
    {"us", QT_TRANSLATE_NOOP("TuBeMainWidget", "USA")},
    {"au", QT_TRANSLATE_NOOP("TuBeMainWidget", "Australia")},
    {"ca", QT_TRANSLATE_NOOP("TuBeMainWidget", "Canada")},
    {"in", QT_TRANSLATE_NOOP("TuBeMainWidget", "India")},
    {"ie", QT_TRANSLATE_NOOP("TuBeMainWidget", "Ireland")},
    {"iq", QT_TRANSLATE_NOOP("TuBeMainWidget", "Iraq")},
    {"nz", QT_TRANSLATE_NOOP("TuBeMainWidget", "New Zealand")},
    {"sg", QT_TRANSLATE_NOOP("TuBeMainWidget", "Singapore")},
    {"gb", QT_TRANSLATE_NOOP("TuBeMainWidget", "Britain")},
    {"ch", QT_TRANSLATE_NOOP("TuBeMainWidget", "Switzerland")},
    {"cyrl", QT_TRANSLATE_NOOP("TuBeMainWidget", "Cyril")},
    {"eg", QT_TRANSLATE_NOOP("TuBeMainWidget", "Egypt")},
    {"ly", QT_TRANSLATE_NOOP("TuBeMainWidget", "Libya")},
    {"dz", QT_TRANSLATE_NOOP("TuBeMainWidget", "Algeria")},
    {"ma", QT_TRANSLATE_NOOP("TuBeMainWidget", "Morocco")},
    {"tn", QT_TRANSLATE_NOOP("TuBeMainWidget", "Tunisia")},
    {"om", QT_TRANSLATE_NOOP("TuBeMainWidget", "Oman")},
    {"ye", QT_TRANSLATE_NOOP("TuBeMainWidget", "Yemen")},
    {"sy", QT_TRANSLATE_NOOP("TuBeMainWidget", "Syria")},
    {"jo", QT_TRANSLATE_NOOP("TuBeMainWidget", "JORDAN")},
    {"lb", QT_TRANSLATE_NOOP("TuBeMainWidget", "Lebanon")},
    {"kw", QT_TRANSLATE_NOOP("TuBeMainWidget", "Kuwait")},
};

// A linear scan in which the first matching row wins. Each table is searched on its own, so "ca"
// and "in", found in both tables, mean a language in one and a region in the other without
// clashing.
template<size_t Count>
QString translatedName(const NameEntry (&table)[Count], const QString &code)
{
    for (const NameEntry &entry : table) {
        // The comparison is case-sensitive, so callers pass lower-case codes.
        if (code == QLatin1String(entry.code))
            return QCoreApplication::translate("TuBeMainWidget", entry.source);
    }
    // No match gives empty text, which callers read as "unknown".
    return QString();
}

QString regionName(const QString &region)
{
    // Without a region no suffix is added.
    if (region.isEmpty())
        return QString();
    // "cn" is answered before the table and never translated.
    if (region == QLatin1String("cn"))
        return QStringLiteral("Simplified");
    return translatedName(kRegions, region);
}
}

// Example: "zh-Hans" becomes "zh_Hans", split into "zh" and "hans"; "Chinese " is translated, the
// region gives "Simplified", and the result is "Chinese-Simplified". "sr_Cyrl_BA" gives
// "Serbian-Cyril", because parts past the second are ignored.
QString getLanguageName(QString code)
{
    // "x" and the empty code stop here; longer codes are not checked for form.
    if (code.size() < 2)
        return QString();
    // Both separators are accepted, so "en-US" and "en_US" give the same name.
    code.replace(QLatin1Char('-'), QLatin1Char('_'));
    const QStringList parts = code.split(QLatin1Char('_'));
    // split returns at least one part for a nonempty code, so at(0) always exists.
    const QString language = parts.at(0).toLower();
    const QString region = parts.size() > 1 ? parts.at(1).toLower() : QString();

    // Lookup needs the lower-case form, so "EN" is found as "en".
    const QString name = translatedName(kLanguages, language);
    if (name.isEmpty())
        return QString();
    const QString suffix = regionName(region);
    // Without a suffix the translated name is returned untrimmed: "en" gives "English " with its
    // trailing blank.
    if (suffix.isEmpty())
        return name;
    // Trailing blanks from the table are trimmed only here, before the hyphen.
    return name.trimmed() + QLatin1Char('-') + suffix;
}
