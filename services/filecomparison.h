#pragma once

#include <QObject>
#include <QString>

// Compares two files byte for byte on a thread of its own: a large file on a
// slow disk takes seconds, which the window must not wait for.
class FileComparison : public QObject
{
    Q_OBJECT
public:
    explicit FileComparison(QObject *parent = nullptr);

    // compared() comes from the event loop once the files are read.
    void start(const QString &first, const QString &second);
    // A running comparison ends unreported.
    void abandon();

    // True when both files hold the same bytes.
    static bool sameContents(const QString &first, const QString &second);

signals:
    void compared(const QString &first, const QString &second, bool same);

private:
    int m_serial = 0;
};
