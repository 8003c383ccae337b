#include "platform/noreplacemove.h"
#include "tests/support/testfiles.h"
#include "tests/support/testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TestNoReplaceMove : public QObject
{
    Q_OBJECT

private:
    // A folder on another file system than the sandbox, when the machine has
    // one; it goes when the test ends, since it lies outside the sandbox.
    QString otherFileSystemFolder()
    {
        for (const char *candidate : {"/dev/shm", "/run/user"}) {
            auto folder = std::make_unique<QTemporaryDir>(QString::fromLatin1(candidate)
                                                          + QStringLiteral("/pomarel-move-XXXXXX"));
            if (folder->isValid()) {
                m_otherFileSystemFolders.push_back(std::move(folder));
                return m_otherFileSystemFolders.back()->path();
            }
        }
        return QString();
    }

    std::vector<std::unique_ptr<QTemporaryDir>> m_otherFileSystemFolders;

private slots:
    void whateverStandsAtTheTargetStays_data()
    {
        QTest::addColumn<QString>("sourceFolder");
        QTest::addColumn<QString>("occupant");
        const QString here = TestSandbox::makeFolder(QStringLiteral("same-fs"));
        const QString other = otherFileSystemFolder();
        for (const QString &folder : {here, other}) {
            if (folder.isEmpty())
                continue;
            const char *where = folder == here ? "same file system" : "across file systems";
            for (const char *occupant : {"file", "dangling link", "link to a file"})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(where), QLatin1String(occupant))))
                    << folder << QString::fromLatin1(occupant);
        }
    }

    void whateverStandsAtTheTargetStays()
    {
        QFETCH(QString, sourceFolder);
        QFETCH(QString, occupant);
        const QString target = TestSandbox::makeFolder(QStringLiteral("targets")) + QLatin1Char('/')
                               + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(','), QLatin1Char('_'));
        const QString source = sourceFolder + QStringLiteral("/work.mp4");
        const QString pointedAt = TestSandbox::makeFolder(QStringLiteral("pointed")) + QLatin1Char('/')
                                  + QFileInfo(target).fileName();
        QVERIFY(TestFiles::write(source, "downloaded"));
        if (occupant == QLatin1String("file"))
            QVERIFY(TestFiles::write(target, "user"));
        if (occupant == QLatin1String("link to a file"))
            QVERIFY(TestFiles::write(pointedAt, "user"));
        if (occupant != QLatin1String("file"))
            QVERIFY(QFile::link(pointedAt, target));

        QVERIFY(pathIsTaken(target));
        QVERIFY(!moveWithoutReplacing(source, target));

        QCOMPARE(TestFiles::read(source), QByteArray("downloaded"));
        if (occupant == QLatin1String("dangling link"))
            QVERIFY(!QFileInfo::exists(pointedAt));
        else
            QCOMPARE(TestFiles::read(target), QByteArray("user"));
        QFile::remove(source);
    }

    void freeTargetGetsTheFile()
    {
        for (const QString &folder : {TestSandbox::makeFolder(QStringLiteral("free")), otherFileSystemFolder()}) {
            if (folder.isEmpty())
                continue;
            const QString source = folder + QStringLiteral("/work.mp4");
            const QString target = TestSandbox::makeFolder(QStringLiteral("free-target")) + QStringLiteral("/clip.mp4");
            QFile::remove(target);
            QVERIFY(TestFiles::write(source, QByteArray(300000, 'v')));
            QVERIFY(!pathIsTaken(target));
            QVERIFY(moveWithoutReplacing(source, target));
            QCOMPARE(TestFiles::read(target), QByteArray(300000, 'v'));
            QVERIFY(!pathIsTaken(source));
        }
    }
};

POMAREL_TEST_GUILESS_MAIN(TestNoReplaceMove)
#include "test_noreplacemove.moc"
