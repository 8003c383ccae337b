/*
 * Tests the wallpaper video page: which files it lists, how it selects the applied video, when
 * Using is enabled, and what Using stores, stops and starts, also when the video is gone or the
 * store cannot be written. init gives each test function a program folder of its own with fixed
 * clips, and puts a shell script named halvery there that appends each run's arguments and the
 * settings file's text to launcher.log. launcherRuns() parses that log. Each test sets its
 * settings first and then makes its page, and cleanup destroys it.
 */
#include "resources/pomarelresources.h"
#include "services/folders.h"
#include "services/settingsstore.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"
#include "tests/wallpaper/brokensettingsstore.h"
#include "tests/wallpaper/wallpaperfixture.h"
#include "wallpaper/wallpapermanagerwidget.h"
#include "wallpaper/wallpapervideowidget.h"
#include "widgets/mytempbutton2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QSettings>
#include <QTranslator>
#include <QTreeWidget>
#include <memory>

namespace {
// Starts are detached, so a test polls the log for up to this many milliseconds.
const int kLauncherTimeoutMs = 30000;

// One run of the halvery stand-in: its arguments and the settings file as it
// found it on disk.
struct LauncherRun
{
    // Everything after "run:" on the run's first line, which is the script's "$*": "stop" for a
    // stop run, empty for a start run.
    QString arguments;
    // The settings file's text as cat printed it during that run.
    QString settingsSnapshot;
};

// The program's translation into language; nothing for an empty one.
bool installLanguage(QTranslator &translator, const QString &language)
{
    // An empty language succeeds without loading anything, so the English data rows need no
    // translator; otherwise the .qm file must load and install, as Lang_ZH.qm does for the ZH
    // rows.
    return language.isEmpty()
        || (translator.load(QStringLiteral(POMAREL_LANG_DIR "/Lang_%1.qm").arg(language))
            && QCoreApplication::installTranslator(&translator));
}
}

class TestWallpaperPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listShowsVideosOfBothFoldersSortedByName();
    void appliedVideoIsSelectedAndShownAfterTheFirstLoad();
    void storedValuesThatAreNoNumbersReadAsOff();
    void usingIsEnabledExactlyWhenTheChoiceDiffers();
    void enablingPicksTheFirstRowWhenTheAppliedVideoHasNone();
    void clickedRowStaysThePendingVideo_data();
    void clickedRowStaysThePendingVideo();
    void textStepKeepsTheUnappliedChoice();
    void usingStoresTheChoiceBeforeStoppingAndStarting();
    void usingWithoutStartWhenDisabledOrEmpty_data();
    void usingWithoutStartWhenDisabledOrEmpty();
    void importCopiesWithoutOverwriting();
    void usingRefusesAVideoThatIsGone_data();
    void usingRefusesAVideoThatIsGone();
    void usingKeepsTheAppliedChoiceWhenItCannotBeStored_data();
    void usingKeepsTheAppliedChoiceWhenItCannotBeStored();

private:
    WallpaperVideoWidget *page() const { return m_page->wallpaperVideoWidget; }
    QTreeWidgetItem *rowNamed(const QString &name, const QString &folder) const;
    void clickRow(QTreeWidgetItem *row);
    QList<int> selectedRows() const;
    QList<LauncherRun> launcherRuns() const;

    QString m_program;
    QString m_launcherLog;
    std::unique_ptr<WallpaperManagerWidget> m_page;
};

void TestWallpaperPage::initTestCase()
{
    initPomarelResources();
    // Pages are shown and destroyed test after test; this keeps closing the last window from
    // quitting the application.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestWallpaperPage::init()
{
    // Named after the test function, so different functions never share files; data rows of one
    // function share one name.
    m_program = WallpaperFixture::makeProgramFolder(QStringLiteral("program-%1").arg(QTest::currentTestFunction()));
    const QString wallpapers = WallpaperFixture::wallpaperFolder();
    // The wallpaper folder is shared by all tests, so every file in it, hidden ones included, is
    // removed before the clips are placed again.
    for (const QString &name : QDir(wallpapers).entryList(QDir::Files | QDir::Hidden))
        QVERIFY(QFile::remove(wallpapers + "/" + name));
    const QString data = m_program + "/data";
    // Four clips in data, one with an upper-case extension and one hidden, and two in the
    // wallpaper folder; forest.mkv is in both, so one name has two rows.
    for (const QString &path : {data + "/ocean.mp4", data + "/forest.mkv", data + "/city.MP4", data + "/.hidden.webm",
                                wallpapers + "/forest.mkv", wallpapers + "/dunes.webm"})
        QVERIFY2(WallpaperFixture::placeClip(path), qPrintable(path));
    // A text file and a symbolic link in data check what the list leaves out.
    QVERIFY(TestFiles::write(data + "/notes.txt", "not a video"));
    QVERIFY(QFile::link(data + "/ocean.mp4", data + "/link.mp4"));

    // The stand-in launcher records its arguments and the settings it would read.
    m_launcherLog = m_program + "/launcher.log";
    // The same path as BrokenSettingsStore::storeFile(); the script reads it on each run.
    const QString config = TestSandbox::configHome() + "/Tovanix/Pomarel.conf";
    // printf writes "run:" and the arguments joined by spaces, cat adds the settings as they are
    // on disk, and echo marks the end. All three go through one appending redirect, so runs follow
    // one another in the log. The paths sit in single quotes, so they must hold no single quote.
    QVERIFY(TestFiles::writeScript(m_program + "/halvery",
                                   "#!/bin/sh\n{ printf 'run:%s\\n' \"$*\"; cat '" + config.toUtf8()
                                       + "'; echo end-of-run; } >> '" + m_launcherLog.toUtf8() + "'\n"));
}

void TestWallpaperPage::cleanup()
{
    // Each test makes its page only after setting its settings, so none is carried into the next
    // test.
    m_page.reset();
}

QTreeWidgetItem *TestWallpaperPage::rowNamed(const QString &name, const QString &folder) const
{
    // The name alone can match either forest.mkv row, so the path in column 1 decides; the result
    // is null when no row has that path.
    const QList<QTreeWidgetItem *> rows = page()->video_listTreeWidget->findItems(name, Qt::MatchExactly, 0);
    for (QTreeWidgetItem *row : rows)
        if (row->text(1) == folder + "/" + name)
            return row;
    return nullptr;
}

void TestWallpaperPage::clickRow(QTreeWidgetItem *row)
{
    QTreeWidget *list = page()->video_listTreeWidget;
    // Rows out of view are scrolled in first, so their rect lies inside the viewport. The click
    // goes to the viewport as a user's would, so the list's own selection handling runs.
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
}

QList<int> TestWallpaperPage::selectedRows() const
{
    QList<int> rows;
    // Indexes of the selected top-level rows in ascending order, as the data table's selected
    // column lists them.
    for (int i = 0; i < page()->video_listTreeWidget->topLevelItemCount(); ++i)
        if (page()->video_listTreeWidget->topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

QList<LauncherRun> TestWallpaperPage::launcherRuns() const
{
    QList<LauncherRun> runs;
    const QString log = QString::fromUtf8(TestFiles::read(m_launcherLog));
    // Each finished run ends with the marker, so two finished runs give three blocks, the last one
    // empty.
    QStringList blocks = log.split(QStringLiteral("end-of-run\n"));
    blocks.removeLast(); // a run still writing, or nothing
    for (const QString &block : blocks) {
        LauncherRun run;
        // A first line of "run:stop" loses its four-character prefix and gives "stop"; "run:"
        // alone gives an empty string.
        run.arguments = block.section('\n', 0, 0).mid(4);
        // Everything from the second line on is the settings text.
        run.settingsSnapshot = block.section('\n', 1);
        runs << run;
    }
    return runs;
}

void TestWallpaperPage::listShowsVideosOfBothFoldersSortedByName()
{
    m_page.reset(WallpaperFixture::makePage());
    const QStringList names = WallpaperFixture::rowNames(page());
    const QString data = m_program + "/data";
    const QString wallpapers = WallpaperFixture::wallpaperFolder();

    // A hidden file is listed; a link, a text file and subfolders are not.
    QCOMPARE(names.size(), 6);
    QVERIFY(names.contains(".hidden.webm"));
    QStringList visibleNames = names;
    visibleNames.removeAll(".hidden.webm");
    // The hidden name is taken out first, so the order of the other five is checked on its own,
    // with forest.mkv twice.
    QCOMPARE(visibleNames, (QStringList{"city.MP4", "dunes.webm", "forest.mkv", "forest.mkv", "ocean.mp4"}));
    // The same name in both folders: two rows, told apart by their paths.
    QVERIFY(rowNamed("forest.mkv", data));
    QVERIFY(rowNamed("forest.mkv", wallpapers));
    // The tooltip is the bare file name, not the path kept in column 1.
    QCOMPARE(rowNamed("dunes.webm", wallpapers)->toolTip(0), QStringLiteral("dunes.webm"));
    // Both the path column and column 2 are hidden, so only names show.
    QVERIFY(page()->video_listTreeWidget->isColumnHidden(1));
    QVERIFY(page()->video_listTreeWidget->isColumnHidden(2));
    // With no applied video, nothing is selected after the first load.
    QVERIFY(page()->video_listTreeWidget->selectedItems().isEmpty());
}

void TestWallpaperPage::appliedVideoIsSelectedAndShownAfterTheFirstLoad()
{
    const QString applied = WallpaperFixture::wallpaperFolder() + "/forest.mkv";
    // WallpaperCurrentTpye is the stored key as it is spelled; the value 1 shows as Full in the
    // combo box.
    setSettingValue("WallpaperCurrentVideo", applied);
    setSettingValue("WallpaperKeepAudio", "1");
    setSettingValue("WallpaperCurrentTpye", "1");
    setSettingValue("WallpaperEnable", "1");
    m_page.reset(WallpaperFixture::makePage());

    const QList<QTreeWidgetItem *> selected = page()->video_listTreeWidget->selectedItems();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(1), applied);
    QVERIFY(page()->enableButton->isChecked());
    QVERIFY(page()->playaudioCheckBox->isChecked());
    QCOMPARE(page()->showstlyeComboBox->currentText(), QStringLiteral("Full"));
    QVERIFY(page()->pendingChoice == page()->appliedChoice);
    // After the text step Using is enabled although nothing differs.
    QVERIFY(page()->usingButton->buttonEnabled);
}

void TestWallpaperPage::storedValuesThatAreNoNumbersReadAsOff()
{
    // TRUE is not a number, so enable reads as off; 5 gives combo index 0 and showStyle 0.
    setSettingValue("WallpaperEnable", "TRUE");
    setSettingValue("WallpaperCurrentTpye", "5");
    m_page.reset(WallpaperFixture::makePage());
    QVERIFY(!page()->enableButton->isChecked());
    QCOMPARE(page()->showstlyeComboBox->currentIndex(), 0);
    QCOMPARE(page()->appliedChoice.showStyle, 0);
    // Reading leaves the stored 5 as it was.
    QCOMPARE(getSettingValue("WallpaperCurrentTpye"), QStringLiteral("5"));
}

void TestWallpaperPage::usingIsEnabledExactlyWhenTheChoiceDiffers()
{
    const QString applied = m_program + "/data/ocean.mp4";
    setSettingValue("WallpaperCurrentVideo", applied);
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    // clickRow needs the window exposed so that item rects and mouse clicks are real.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    MyTempButton2 *usingButton = page()->usingButton;

    // dunes differs from the applied ocean and enables Using; clicking ocean again makes the
    // choice equal to the applied one and disables it.
    clickRow(rowNamed("dunes.webm", WallpaperFixture::wallpaperFolder()));
    QVERIFY(usingButton->buttonEnabled);
    clickRow(rowNamed("ocean.mp4", m_program + "/data"));
    QVERIFY(!usingButton->buttonEnabled);

    // Two audio clicks return to the applied value, so Using is disabled again.
    page()->playaudioCheckBox->click();
    QVERIFY(usingButton->buttonEnabled);
    page()->playaudioCheckBox->click();
    QVERIFY(!usingButton->buttonEnabled);

    // setCurrentIndex does not emit activated, the signal sent on a user's pick, so the test emits
    // it itself.
    page()->showstlyeComboBox->setCurrentIndex(1);
    emit page()->showstlyeComboBox->activated(1);
    QCOMPARE(page()->pendingChoice.showStyle, 1);
    QVERIFY(usingButton->buttonEnabled);
    page()->showstlyeComboBox->setCurrentIndex(0);
    emit page()->showstlyeComboBox->activated(0);
    QVERIFY(!usingButton->buttonEnabled);

    // Enabling changes only enabled; the pending video stays the applied one, which has a row.
    page()->enableButton->click();
    QVERIFY(usingButton->buttonEnabled);
    QCOMPARE(page()->pendingChoice.videoPath, applied);
}

void TestWallpaperPage::enablingPicksTheFirstRowWhenTheAppliedVideoHasNone()
{
    // A path with no row, so nothing can be selected when the page loads.
    setSettingValue("WallpaperCurrentVideo", m_program + "/gone.mp4");
    m_page.reset(WallpaperFixture::makePage());
    QVERIFY(page()->video_listTreeWidget->selectedItems().isEmpty());

    // With nothing selected, enabling selects row 0 and makes its path pending.
    page()->enableButton->click();

    QTreeWidgetItem *first = page()->video_listTreeWidget->topLevelItem(0);
    QVERIFY(first->isSelected());
    QCOMPARE(page()->pendingChoice.videoPath, first->text(1));
    QCOMPARE(page()->pendingChoice.enabled, 1);
}

void TestWallpaperPage::clickedRowStaysThePendingVideo_data()
{
    // Rows by name: .hidden.webm, city.MP4, dunes.webm, forest.mkv twice, ocean.mp4.
    QTest::addColumn<QString>("applied");
    QTest::addColumn<int>("clickedRow");
    QTest::addColumn<QString>("boxChange");
    QTest::addColumn<int>("pendingRow"); // -1: the applied video stays pending
    QTest::addColumn<QList<int>>("selected");

    // In each row: the stored video relative to the program folder (empty on a first start), the
    // row clicked (-1 for none), the box change, the expected pending row and the expected
    // selected rows. ocean.mp4 is row 5.
    QTest::newRow("first start, nothing clicked, enable") << "" << -1 << "enable" << 0 << QList<int>{0};
    QTest::newRow("first start, third row clicked, enable") << "" << 2 << "enable" << 2 << QList<int>{2};
    QTest::newRow("first start, third row clicked, enable off and on") << "" << 2 << "enable off and on" << 2
                                                                       << QList<int>{2};
    QTest::newRow("first start, third row clicked, audio") << "" << 2 << "audio" << 2 << QList<int>{2};
    // gone.mp4 has no row, so enabling picks row 0 as on a first start.
    QTest::newRow("unlisted, nothing clicked, enable") << "gone.mp4" << -1 << "enable" << 0 << QList<int>{0};
    QTest::newRow("unlisted, third row clicked, enable") << "gone.mp4" << 2 << "enable" << 2 << QList<int>{2};
    // Switching the wallpaper off needs no video on disk.
    QTest::newRow("unlisted, nothing clicked, audio") << "gone.mp4" << -1 << "audio" << -1 << QList<int>{};
    QTest::newRow("listed, nothing clicked, enable") << "data/ocean.mp4" << -1 << "enable" << 5 << QList<int>{5};
    // The applied row is marked as well; the clicked one stays pending.
    QTest::newRow("listed, third row clicked, enable") << "data/ocean.mp4" << 2 << "enable" << 2
                                                       << QList<int>{2, 5};
}

void TestWallpaperPage::clickedRowStaysThePendingVideo()
{
    QFETCH(QString, applied);
    QFETCH(int, clickedRow);
    QFETCH(QString, boxChange);
    QFETCH(int, pendingRow);
    QFETCH(QList<int>, selected);
    // An empty value stays empty instead of becoming the program folder's path.
    const QString appliedPath = applied.isEmpty() ? QString() : m_program + "/" + applied;
    setSettingValue("WallpaperCurrentVideo", appliedPath);
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTreeWidget *list = page()->video_listTreeWidget;
    // Guards the data table's row numbers: row 2 must be dunes.webm.
    QCOMPARE(list->topLevelItem(2)->text(0), QStringLiteral("dunes.webm"));

    if (clickedRow >= 0)
        clickRow(list->topLevelItem(clickedRow));
    if (boxChange == "audio")
        page()->playaudioCheckBox->click();
    // Three clicks from off go on, off, on, so "enable off and on" ends enabled, as one click
    // does.
    const int enableClicks = boxChange == "enable" ? 1 : boxChange == "enable off and on" ? 3 : 0;
    for (int i = 0; i < enableClicks; ++i)
        page()->enableButton->click();

    // -1 expects the stored path, which for gone.mp4 has no row.
    const QString pending = pendingRow < 0 ? appliedPath : list->topLevelItem(pendingRow)->text(1);
    QCOMPARE(page()->pendingChoice.videoPath, pending);
    QCOMPARE(selectedRows(), selected);
    QTest::mouseClick(page()->usingButton, Qt::LeftButton);
    // Only the audio rows leave the wallpaper off, and those rows tick audio, so KeepAudio is 1
    // exactly when Enable is 0.
    const bool enabled = boxChange != "audio";
    QCOMPARE(getSettingValue("WallpaperCurrentVideo"), pending);
    QCOMPARE(getSettingValue("WallpaperEnable"), enabled ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(getSettingValue("WallpaperKeepAudio"), enabled ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(page()->appliedChoice.videoPath, pending);
    // Using leaves the selection as it was.
    QCOMPARE(selectedRows(), selected);
}

void TestWallpaperPage::textStepKeepsTheUnappliedChoice()
{
    setSettingValue("WallpaperCurrentVideo", m_program + "/data/ocean.mp4");
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    QTreeWidgetItem *dunes = rowNamed("dunes.webm", WallpaperFixture::wallpaperFolder());
    clickRow(dunes);
    page()->playaudioCheckBox->click();
    page()->showstlyeComboBox->setCurrentIndex(1);
    emit page()->showstlyeComboBox->activated(1);

    m_page->reLoadText(); // as after a language switch

    // The text step must not reset the boxes to the applied values.
    QVERIFY(page()->playaudioCheckBox->isChecked());
    QCOMPARE(page()->showstlyeComboBox->currentIndex(), 1);
    QCOMPARE(page()->pendingChoice.videoPath, dunes->text(1));
    QCOMPARE(page()->pendingChoice.keepAudio, 1);
    QCOMPARE(page()->pendingChoice.showStyle, 1);
    QVERIFY(page()->pendingChoice != page()->appliedChoice);
    QVERIFY(page()->usingButton->buttonEnabled);
    QVERIFY(dunes->isSelected());
}

void TestWallpaperPage::usingStoresTheChoiceBeforeStoppingAndStarting()
{
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    const QString chosen = WallpaperFixture::wallpaperFolder() + "/dunes.webm";
    // Enabling first picks the first row; the click then chooses another.
    page()->enableButton->click();
    clickRow(rowNamed("dunes.webm", WallpaperFixture::wallpaperFolder()));
    page()->playaudioCheckBox->click();
    page()->showstlyeComboBox->setCurrentIndex(1);
    emit page()->showstlyeComboBox->activated(1);

    QTest::mouseClick(page()->usingButton, Qt::LeftButton);

    // The stop run has ended when Using returns; the start is detached.
    QTRY_COMPARE_WITH_TIMEOUT(launcherRuns().size(), 2, kLauncherTimeoutMs);
    const QList<LauncherRun> runs = launcherRuns();
    QCOMPARE(runs.at(0).arguments, QStringLiteral("stop"));
    // The start run has no arguments.
    QCOMPARE(runs.at(1).arguments, QString());
    // Both snapshots must hold the new choice, so it was stored before the stop ran, not only
    // before the start.
    for (const LauncherRun &run : runs) {
        const QString snapshot = m_program + "/snapshot.conf";
        // Each snapshot goes into a fresh file that QSettings reads as INI.
        QFile::remove(snapshot);
        QVERIFY(TestFiles::write(snapshot, run.settingsSnapshot.toUtf8()));
        QSettings stored(snapshot, QSettings::IniFormat);
        QCOMPARE(stored.value("WallpaperCurrentVideo").toString(), chosen);
        QCOMPARE(stored.value("WallpaperKeepAudio").toString(), QStringLiteral("1"));
        QCOMPARE(stored.value("WallpaperCurrentTpye").toString(), QStringLiteral("1"));
        QCOMPARE(stored.value("WallpaperEnable").toString(), QStringLiteral("1"));
    }
    // Once applied, the choice equals the pending one, so Using is disabled.
    QVERIFY(!page()->usingButton->buttonEnabled);
    QCOMPARE(page()->appliedChoice.videoPath, chosen);
}

void TestWallpaperPage::usingWithoutStartWhenDisabledOrEmpty_data()
{
    QTest::addColumn<bool>("withVideo");
    QTest::newRow("video, wallpaper off") << true;
    QTest::newRow("no video") << false;
}

void TestWallpaperPage::usingWithoutStartWhenDisabledOrEmpty()
{
    QFETCH(bool, withVideo);
    const QString video = m_program + "/data/ocean.mp4";
    m_page.reset(WallpaperFixture::makePage());
    // Set directly: either the wallpaper is off with a video, or on without one. Neither may lead
    // to a start.
    page()->pendingChoice.videoPath = withVideo ? video : QString();
    page()->pendingChoice.enabled = withVideo ? 0 : 1;

    page()->usingButton_slots();

    // Only the stop ran, and it has ended when Using returns, so there is no waiting.
    QCOMPARE(launcherRuns().size(), 1);
    QCOMPARE(launcherRuns().first().arguments, QStringLiteral("stop"));
    // The choice is stored even though nothing is started.
    QCOMPARE(getSettingValue("WallpaperCurrentVideo"), withVideo ? video : QString());
    QCOMPARE(getSettingValue("WallpaperEnable"), withVideo ? QStringLiteral("0") : QStringLiteral("1"));
    // Using now ends in a start, and the log shows that one start only.
    page()->pendingChoice.videoPath = video;
    page()->pendingChoice.enabled = 1;
    page()->usingButton_slots();
    // Two stops and one start make three runs; a start from the first Using would give four or
    // change the order.
    QTRY_COMPARE_WITH_TIMEOUT(launcherRuns().size(), 3, kLauncherTimeoutMs);
    QStringList arguments;
    for (const LauncherRun &run : launcherRuns())
        arguments << run.arguments;
    QCOMPARE(arguments, (QStringList{"stop", "stop", QString()}));
}

void TestWallpaperPage::importCopiesWithoutOverwriting()
{
    const QString outside = TestSandbox::makeFolder("outside");
    QVERIFY(WallpaperFixture::placeClip(outside + "/meadow.mp4"));
    // A different file with the name of an existing wallpaper, to check that importing never
    // overwrites.
    QVERIFY(TestFiles::write(outside + "/dunes.webm", "another file of the same name"));
    const QString wallpapers = WallpaperFixture::wallpaperFolder();
    const QByteArray existing = TestFiles::read(wallpapers + "/dunes.webm");
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();

    page()->importVideo(outside + "/meadow.mp4");
    QCOMPARE(TestFiles::read(wallpapers + "/meadow.mp4"), TestFiles::read(outside + "/meadow.mp4"));
    QVERIFY(rowNamed("meadow.mp4", wallpapers));
    // The folder of the last import is kept with a trailing slash, both as a setting and as a
    // folder setting.
    QCOMPARE(getSettingValue("ImportWallpaperVideo"), outside + "/");
    QCOMPARE(getFolderSetting("ImportWallpaperVideo"), outside + "/");

    // Set up before the import, since the message box it answers opens during importVideo.
    DialogAnswerer answerer;
    answerer.clickButton("OK");
    page()->importVideo(outside + "/dunes.webm");
    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY2(answerer.texts().first().contains("already in the wallpaper folder"), qPrintable(answerer.texts().first()));
    // The existing wallpaper keeps its bytes, and the list gains no second dunes row.
    QCOMPARE(TestFiles::read(wallpapers + "/dunes.webm"), existing);
    QCOMPARE(WallpaperFixture::rowNames(page()).count("dunes.webm"), 1);
}

void TestWallpaperPage::usingRefusesAVideoThatIsGone_data()
{
    QTest::addColumn<bool>("clickAnother");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<QString>("okText");
    QTest::newRow("the playing video moved away, audio ticked") << false << "" << "no longer there" << "OK";
    QTest::newRow("a clicked video deleted") << true << "" << "no longer there" << "OK";
    // The Chinese row checks that the message and its button come from the ZH translation.
    QTest::newRow("in Chinese") << false << "ZH" << QString::fromUtf8("已不存在") << QString::fromUtf8("确定");
}

void TestWallpaperPage::usingRefusesAVideoThatIsGone()
{
    QFETCH(bool, clickAnother);
    QFETCH(QString, language);
    QFETCH(QString, saying);
    QFETCH(QString, okText);
    QTranslator translator;
    // Installed for this data row only; a QTranslator takes itself out of the application when it
    // is destroyed at the end of the function.
    QVERIFY(installLanguage(translator, language));
    const QString wallpapers = WallpaperFixture::wallpaperFolder();
    const QString playing = wallpapers + "/dunes.webm";
    const QString clicked = m_program + "/data/ocean.mp4";
    setSettingValue("WallpaperCurrentVideo", playing);
    setSettingValue("WallpaperKeepAudio", "0");
    setSettingValue("WallpaperCurrentTpye", "0");
    setSettingValue("WallpaperEnable", "1");
    const QString store = TestSandbox::configHome() + "/Tovanix/Pomarel.conf";
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    // Read after the page loads, so anything written while loading is part of the baseline.
    const QByteArray storedBefore = TestFiles::read(store);
    const WallpaperChoice appliedBefore = page()->appliedChoice;

    QString gone;
    // Either a clicked, listed video is deleted, or the applied one is moved away and ticking
    // audio makes the choice differ while its path stays the same.
    if (clickAnother) {
        clickRow(rowNamed("ocean.mp4", m_program + "/data"));
        QVERIFY(QFile::remove(clicked));
        gone = clicked;
    } else {
        const QString outside = TestSandbox::makeFolder("moved-away");
        QVERIFY(QFile::rename(playing, outside + "/dunes.webm"));
        page()->playaudioCheckBox->click();
        gone = playing;
    }
    const WallpaperChoice chosen = page()->pendingChoice;
    // In both cases the pending path is the missing file.
    QCOMPARE(chosen.videoPath, gone);

    DialogAnswerer answerer;
    answerer.clickButton(okText);
    QTest::mouseClick(page()->usingButton, Qt::LeftButton);

    QCOMPARE(answerer.answeredCount(), 1);
    const QString said = answerer.texts().first();
    // The message must name the missing file and hold the phrase in the row's language.
    QVERIFY2(said.contains(QFileInfo(gone).fileName()) && said.contains(saying), qPrintable(said));
    // Nothing stored, the running wallpaper neither stopped nor restarted.
    QCOMPARE(TestFiles::read(store), storedBefore);
    QVERIFY(page()->appliedChoice == appliedBefore);
    QCOMPARE(launcherRuns().size(), 0);
    // Not even the log file exists, so no run ever started.
    QVERIFY(!QFileInfo::exists(m_launcherLog));
    // The list is read again without the row; the choice stays for another pick.
    QVERIFY(!WallpaperFixture::rowPaths(page()).contains(gone));
    // Six rows less the missing one.
    QCOMPARE(WallpaperFixture::rowPaths(page()).size(), 5);
    QVERIFY(page()->pendingChoice == chosen);
    QVERIFY(page()->usingButton->buttonEnabled);
}

void TestWallpaperPage::usingKeepsTheAppliedChoiceWhenItCannotBeStored_data()
{
    QTest::addColumn<int>("breakage");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<QString>("okText");
    // Kept as int so the enum needs no metatype registration for QTest; it is cast back when the
    // store is broken.
    QTest::newRow("settings file is a folder") << int(BrokenSettingsStore::FileIsAFolder) << "" << "could not be saved"
                                               << "OK";
    QTest::newRow("settings folder is a file") << int(BrokenSettingsStore::FolderIsAFile) << "" << "could not be saved"
                                               << "OK";
    QTest::newRow("disk full") << int(BrokenSettingsStore::DiskFull) << "" << "could not be saved" << "OK";
    QTest::newRow("disk full, in Chinese") << int(BrokenSettingsStore::DiskFull) << "ZH"
                                           << QString::fromUtf8("无法保存") << QString::fromUtf8("确定");
}

void TestWallpaperPage::usingKeepsTheAppliedChoiceWhenItCannotBeStored()
{
    QFETCH(int, breakage);
    QFETCH(QString, language);
    QFETCH(QString, saying);
    QFETCH(QString, okText);
    QTranslator translator;
    QVERIFY(installLanguage(translator, language));
    const QString playing = WallpaperFixture::wallpaperFolder() + "/dunes.webm";
    setSettingValue("WallpaperCurrentVideo", playing);
    setSettingValue("WallpaperKeepAudio", "0");
    setSettingValue("WallpaperCurrentTpye", "0");
    setSettingValue("WallpaperEnable", "1");
    const QString store = BrokenSettingsStore::storeFile();
    m_page.reset(WallpaperFixture::makePage());
    m_page->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
    const QByteArray storedBefore = TestFiles::read(store);
    const WallpaperChoice appliedBefore = page()->appliedChoice;
    clickRow(rowNamed("ocean.mp4", m_program + "/data"));
    page()->playaudioCheckBox->click();
    const WallpaperChoice chosen = page()->pendingChoice;

    DialogAnswerer answerer;
    answerer.clickButton(okText);
    // Broken only after the page has loaded and the choice is made, so only Using's write meets
    // the broken store.
    BrokenSettingsStore broken(static_cast<BrokenSettingsStore::Breakage>(breakage));
    QVERIFY(broken.isBroken());
    QTest::mouseClick(page()->usingButton, Qt::LeftButton);
    // Repaired straight after Using, so the checks below and the second Using find a working store
    // and no size limit.
    QVERIFY(broken.repair());

    QCOMPARE(answerer.answeredCount(), 1);
    QVERIFY2(answerer.texts().first().contains(saying), qPrintable(answerer.texts().first()));
    // The old wallpaper neither stopped nor restarted, and it is still shown as applied.
    QVERIFY(!QFileInfo::exists(m_launcherLog));
    QVERIFY(page()->appliedChoice == appliedBefore);
    QVERIFY(page()->pendingChoice == chosen);
    QVERIFY(page()->usingButton->buttonEnabled);
    // The store holds the old choice, also after a later write of another value.
    QCOMPARE(TestFiles::read(store), storedBefore);
    // A write of an unrelated key must still leave the refused choice out of the file.
    setSettingValue("CountAtSameTime", "3");
    QVERIFY(WallpaperChoice::readFromSettings() == appliedBefore);
    QVERIFY(!TestFiles::read(store).contains("ocean.mp4"));

    // Once the store can be written, Using applies the choice.
    QTest::mouseClick(page()->usingButton, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(launcherRuns().size(), 2, kLauncherTimeoutMs);
    QVERIFY(WallpaperChoice::readFromSettings() == chosen);
    QVERIFY(page()->appliedChoice == chosen);
    // No further message box appears when storing succeeds.
    QCOMPARE(answerer.answeredCount(), 1);
}

POMAREL_TEST_MAIN(TestWallpaperPage)
#include "test_wallpaperpage.moc"
