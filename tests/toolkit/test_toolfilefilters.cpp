// The name filters of the tool pages' file dialogs: each still offers its
// own choice first, and lets a file without a suffix be picked as well.
#include "tests/support/testmain.h"
#include "toolkit/toolfilefilters.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace {
// The patterns of every choice of a dialog's filter, in order.
QList<QStringList> choices(const QString &filter)
{
    static const QRegularExpression patterns("\\(([^)]*)\\)$");
    QList<QStringList> result;
    for (const QString &choice : filter.split(QStringLiteral(";;")))
        result << patterns.match(choice).captured(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return result;
}
}

class TestToolFileFilters : public QObject
{
    Q_OBJECT

private slots:
    void everyFileCanBePicked_data();
    void everyFileCanBePicked();
};

void TestToolFileFilters::everyFileCanBePicked_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("firstChoice");
    QTest::addColumn<QString>("ownFile");
    QTest::newRow("video and audio") << ToolFileFilters::videoAndAudio() << "Media" << "clip.M2TS";
    QTest::newRow("videos") << ToolFileFilters::videos() << "Media" << "clip.webm";
    QTest::newRow("videos to merge") << ToolFileFilters::videosToMerge() << "Media" << "clip.mov";
    QTest::newRow("sounds") << ToolFileFilters::sounds() << "Media" << "tune.m4a";
    QTest::newRow("subtitles") << ToolFileFilters::subtitles() << "subtitle" << "talk.srt";
}

void TestToolFileFilters::everyFileCanBePicked()
{
    QFETCH(QString, filter);
    QFETCH(QString, firstChoice);
    QFETCH(QString, ownFile);
    const QList<QStringList> offered = choices(filter);
    QVERIFY(filter.startsWith(firstChoice + " ("));
    QVERIFY(QDir::match(offered.first(), ownFile));
    QVERIFY(!QDir::match(offered.first(), "lecture"));
    QVERIFY(std::any_of(offered.cbegin(), offered.cend(),
                        [](const QStringList &patterns) { return QDir::match(patterns, "lecture"); }));
}

POMAREL_TEST_GUILESS_MAIN(TestToolFileFilters)
#include "test_toolfilefilters.moc"
