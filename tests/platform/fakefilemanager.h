#pragma once

#include <QObject>
#include <QStringList>

// Stands in for the desktop's file manager service on a test's own bus
// (register it as org.freedesktop.FileManager1 at /org/freedesktop/FileManager1).
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QStringList shownUris;

public slots:
    void ShowItems(const QStringList &uris, const QString &) { shownUris << uris; }
};
