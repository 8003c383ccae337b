#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

// The interface languages: the list in Lang_config, the start language and
// the one translator of the process.
class UiLanguage
{
public:
    // appDir + "/Lang/Lang_config": one "code=name" a line, read up to the
    // first empty line; lines without "=" are skipped. English alone when the
    // file cannot be opened.
    static void readConfig(const QString &path, QStringList *names, QStringList *codes);
    // The first two letters of the stored "Language", upper-cased, when it
    // has two; otherwise ZH on a Chinese system and EN on any other.
    static QString startCode(const QString &stored, QLocale::Language system);
    // stored with its first two characters replaced by code.
    static QString storedWithCode(const QString &stored, const QString &code);
    // appDir + "/Lang/Lang_" + code + ".qm".
    static QString translationPath(const QString &appDir, const QString &code);
    // Created on first use and destroyed at exit.
    static QTranslator *translator();
    // Qt's own translation of its dialogs for code, from the system's Qt
    // translations; empty for a code Qt is not translated into here (EN).
    static QString qtTranslationPath(const QString &code);
    // Installs Qt's own translation for code, or removes it when code has
    // none, so the file choosers speak the interface language.
    static void installQtTranslation(const QString &code);
};
