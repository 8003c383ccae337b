/*
 * Helpers for the interface language: they read the language list, choose and store the language
 * code, and build translation file paths. They also keep two translators, one for the program and
 * one for Qt's own texts. Each translator sits in a function-local static created on first use.
 * Repeated loads therefore reuse the same object, which is destroyed at exit.
 */
#include "shell/uilanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QLibraryInfo>
#include <QTextCodec>
#include <QTextStream>
#include <QTranslator>
#include <QtDebug>
#include <memory>

void UiLanguage::readConfig(const QString &path, QStringList *names, QStringList *codes)
{
    names->clear();
    codes->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        names->append(QStringLiteral("English"));
        codes->append(QStringLiteral("EN"));
        return;
    }
    QTextStream stream(&file);
    stream.setCodec(QTextCodec::codecForName("UTF-8"));
    while (!stream.atEnd()) {
        // Each line is read up to 512 characters, and the first empty line ends the list.
        const QString line = stream.readLine(512);
        if (line.isEmpty())
            break;
        // Only the first two '=' parts are used, so "ZH=Chinese=x" gives code ZH and name Chinese.
        // Both lists grow together, so a name and its code share an index.
        const QStringList parts = line.trimmed().split(QLatin1Char('='));
        if (parts.size() < 2)
            continue;
        codes->append(parts.at(0));
        names->append(parts.at(1));
    }
}

QString UiLanguage::startCode(const QString &stored, QLocale::Language system)
{
    // Stored "zh-x" gives "ZH"; a stored value of fewer than two characters falls back to the
    // system locale.
    if (stored.length() > 1)
        return stored.left(2).toUpper();
    return system == QLocale::Chinese ? QStringLiteral("ZH") : QStringLiteral("EN");
}

QString UiLanguage::storedWithCode(const QString &stored, const QString &code)
{
    if (stored.length() < 2)
        return code;
    return code + stored.mid(2);
}

QString UiLanguage::translationPath(const QString &appDir, const QString &code)
{
    return appDir + QStringLiteral("/Lang/Lang_") + code + QStringLiteral(".qm");
}

namespace {
QTranslator *createdOnce(std::unique_ptr<QTranslator> &instance)
{
    if (!instance)
        instance = std::make_unique<QTranslator>();
    return instance.get();
}
}

QTranslator *UiLanguage::translator()
{
    static std::unique_ptr<QTranslator> instance;
    return createdOnce(instance);
}

QString UiLanguage::qtTranslationPath(const QString &code)
{
    if (code != QLatin1String("ZH"))
        return QString();
    return QLibraryInfo::location(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_zh_CN.qm");
}

void UiLanguage::installQtTranslation(const QString &code)
{
    static std::unique_ptr<QTranslator> instance;
    QTranslator *qtTranslator = createdOnce(instance);
    // Removed before every reload, so switching to a code without a Qt translation, such as EN,
    // leaves none installed.
    QCoreApplication::removeTranslator(qtTranslator);
    const QString path = qtTranslationPath(code);
    if (path.isEmpty())
        return;
    if (!qtTranslator->load(path)) {
        qDebug("Qt translation not loaded: %s", qUtf8Printable(path));
        return;
    }
    QCoreApplication::installTranslator(qtTranslator);
}
