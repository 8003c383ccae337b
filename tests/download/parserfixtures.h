#pragma once

#include <QFile>
#include <QString>

// The parser fixtures of tests/data: captured tool output and hand-written
// classic texts.
inline QString parserFixturePath(const QString &name)
{
    return QStringLiteral(PARSER_DATA_DIR "/") + name;
}

inline QString readParserFixture(const QString &name)
{
    QFile file(parserFixturePath(name));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
