/*
 * Drives the playlist dialog SelectChannel2Widget through its public members and through simulated
 * clicks. The tests cover row ticks, select-all, the download button's state, a single quality
 * chosen from a popup, title elision, exporting the ticked links to a text file, and closing
 * without a choice. Modal file dialogs and the playlist dialog itself are answered by a
 * DialogAnswerer callback that runs once the dialog appears. Two further tests run a real
 * DLItemData on an RSS feed from the fixture's local server: one where the user picks entries in
 * the dialog, and one where automatic download takes the whole feed. DialogHost records the
 * entries that come back to be re-added.
 */
#include "download/dlitemdata.h"
#include "download/downloadoptions.h"
#include "pages/dialogskins.h"
#include "pages/hdquality.h"
#include "pages/schannelitem.h"
#include "pages/selectchannel2widget.h"
#include "services/folders.h"
#include "services/settingsstore.h"
#include "resources/pomarelresources.h"
#include "tests/download/itemfixture.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "tests/pages/dialoghost.h"
#include "tests/pages/dialogshot.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/mediapages.h"
#include "tests/support/testfiles.h"
#include "tests/support/testsandbox.h"
#include "tests/support/widgettestmain.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

// numbered("Song ", 3) gives "Song 0", "Song 1" and "Song 2".
QStringList numbered(const QString &prefix, int count)
{
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << prefix + QString::number(i);
    return items;
}

bool showsTicked(const MyPushButton *button)
{
    // The image name tells the ticked state. The "uncheck" test is needed because an unticked
    // image name could also end in "checked1.png".
    return button->normalImage.endsWith("checked1.png") && !button->normalImage.contains("uncheck");
}

void tick(SChannelItem *row)
{
    // A click toggles the row, so on a row that starts ticked it unticks.
    QTest::mouseClick(row->selectButton, Qt::LeftButton);
}

} // namespace

// The playlist dialog: ticks, one quality, the export, and a real feed asked
// about by a real download item.
class TestSelectChannel2Widget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        initPomarelResources();
        // Every feed entry points at the same clip and reports that clip's real size.
        const qint64 size = QFileInfo(m_fx.site.clipPath()).size();
        QList<MediaPages::FeedItem> items;
        const QStringList titles{"Café ☕", "東京", "naïve 'quote'"};
        // The "?e=" suffix makes each entry's URL distinct; the titles mix accents, a symbol, CJK
        // text and a quote, to check they reach the dialog unchanged.
        for (int i = 0; i < titles.size(); ++i)
            items.append({titles.at(i), m_fx.site.clipUrl() + "?e=" + QString::number(i), "video/mp4", size});
        m_fx.server.serveData("/three.rss", MediaPages::rssFeed("Feed of Three", m_fx.site.pageUrl(), items),
                              "application/rss+xml");
    }
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    // Every row starts ticked and the quality starts at 3840x2160, so pressing download straight
    // away takes all three indexes with subtitles off.
    void untouchedListTakesEveryEntryAtTheTopQuality()
    {
        SelectChannel2Widget dialog;
        dialog.setEntries("Songs", numbered("Song ", 3), numbered("https://a.example/", 3));
        QCOMPARE(dialog.titleLabel->text(), QString("Songs -3 Videos"));
        dialog.downloadButton_slots();
        QCOMPARE(dialog.chosenIndexes, (QStringList{"0", "1", "2"}));
        QVERIFY(dialog.accepted);
        QCOMPARE(dialog.qualityText, QString("3840x2160"));
        QVERIFY(!dialog.downloadSubtitles);
    }

    // Markup in either title must appear as literal characters rather than being rendered.
    void titlesAreShownAsWritten()
    {
        SelectChannel2Widget dialog;
        dialog.setEntries("<b>Songs</b>", {"<i>Clip</i> <img src=x>"}, {"https://a.example/0"});
        QCOMPARE(dialog.titleLabel->text(), QString("<b>Songs</b> -1 Videos"));
        QVERIFY(PlainTextCheck::showsAsWritten(dialog.titleLabel));
        const SChannelItem *row = dialog.channelItems.at(0);
        QCOMPARE(row->titleLabel->text(), QString("<i>Clip</i> <img src=x>"));
        QVERIFY(PlainTextCheck::showsAsWritten(row->titleLabel));
    }

    // Rows start ticked, so each tick() unticks one. Download stays enabled until the last row
    // goes. Select-all's image follows whether any row is ticked.
    void ticksDecideWhatDownloadOffers()
    {
        SelectChannel2Widget dialog;
        dialog.setEntries(QString(), numbered("Clip ", 4), numbered("https://a.example/", 4));
        QCOMPARE(dialog.titleLabel->text(), QString("Playlist -4 Videos"));
        QList<SChannelItem *> rows = dialog.channelItems;
        for (SChannelItem *row : rows) {
            QVERIFY(dialog.downloadButton->buttonEnabled);
            tick(row);
            QVERIFY(!row->checked);
        }
        QVERIFY(!dialog.downloadButton->buttonEnabled);
        QVERIFY(!showsTicked(dialog.listSeletallButton));
        tick(rows.at(2));
        QVERIFY(dialog.downloadButton->buttonEnabled);
        QVERIFY(showsTicked(dialog.listSeletallButton));
        dialog.downloadButton_slots();
        // chosenIndexes holds row positions as strings, not URLs.
        QCOMPARE(dialog.chosenIndexes, QStringList{"2"});

        // Select-all with some ticked unticks all; with none ticked ticks all.
        QTest::mouseClick(dialog.listSeletallButton, Qt::LeftButton);
        for (const SChannelItem *row : rows)
            QVERIFY(!row->checked);
        QVERIFY(!dialog.downloadButton->buttonEnabled);
        QTest::mouseClick(dialog.listSeletallButton, Qt::LeftButton);
        for (const SChannelItem *row : rows)
            QVERIFY(row->checked);
        dialog.downloadButton_slots();
        QCOMPARE(dialog.chosenIndexes, (QStringList{"0", "1", "2", "3"}));
    }

    void oneQualityForAll()
    {
        SelectChannel2Widget dialog;
        dialog.setEntries("List", numbered("Clip ", 2), numbered("https://a.example/", 2));
        QStringList badges;
        // The audio-only entry has no badge; its text sits in sizeLabel instead.
        for (const HDquality *row : qAsConst(dialog.qualityItems))
            badges << (row->audioOnly ? row->sizeLabel->text() : row->badgeText->text());
        QCOMPARE(badges, (QStringList{"4K", "2K", "1080P", "720P", "480P", "360P", "240P", "Audio Only"}));
        QCOMPARE(dialog.hdQualityButton->badgeText->text(), QString("4K"));

        QVERIFY(!dialog.qualityPopup->isVisibleTo(&dialog));
        QTest::mouseClick(dialog.hdQualityButton, Qt::LeftButton);
        QVERIFY(dialog.qualityPopup->isVisibleTo(&dialog));
        // Position 3 is the 720P entry. Its qualityText is "1080x720", and its badge colour
        // matches qualityTagColor(3).
        QTest::mouseClick(dialog.qualityItems.at(3), Qt::LeftButton);
        QCOMPARE(dialog.qualityText, QString("1080x720"));
        QVERIFY(!dialog.qualityPopup->isVisibleTo(&dialog));
        QCOMPARE(dialog.hdQualityButton->badgeText->text(), QString("720P"));
        QCOMPARE(dialog.hdQualityButton->badge->palette().color(QPalette::Window), QColor("#ad5dc7"));

        QTest::mouseClick(dialog.hdQualityButton, Qt::LeftButton);
        QTest::mouseClick(dialog.qualityItems.last(), Qt::LeftButton);
        // Choosing audio only sets the quality to "0x0", hides the badge and shows the audio icon
        // in its place.
        QCOMPARE(dialog.qualityText, QString("0x0"));
        QVERIFY(!dialog.hdQualityButton->badge->isVisibleTo(&dialog));
        QVERIFY(dialog.hdQualityButton->audioIcon->isVisibleTo(&dialog));
        QCOMPARE(dialog.hdQualityButton->sizeLabel->text(), QString("Audio Only"));

        dialog.downloadsubtitleBox->setChecked(true);
        QVERIFY(dialog.downloadSubtitles);
    }

    void aLongListTitleIsElided()
    {
        SelectChannel2Widget dialog;
        // 23 characters repeated ten times gives a 230-character title, far wider than 300 scaled
        // pixels.
        const QString title = QString("A very long list title ").repeated(10);
        dialog.setEntries(title, numbered("Clip ", 12), numbered("https://a.example/", 12));
        const QString shown = dialog.titleLabel->text();
        QVERIFY(shown.endsWith(" -12 Videos"));
        // Only the title part is elided, ending in U+2026; the " -12 Videos" count stays whole
        // after it.
        const QString head = shown.chopped(QString(" -12 Videos").size());
        QVERIFY(head.endsWith(QChar(0x2026)));
        QVERIFY(QFontMetrics(dialog.titleLabel->font()).horizontalAdvance(head) <= scaledPx(300));
    }

    void exportWritesExactlyTheTickedLinks()
    {
        SelectChannel2Widget dialog;
        QStringList urls = numbered("https://a.example/watch?v=", 5);
        urls[3] = "https://a.example/東京?q=café";
        dialog.setEntries("Mix", numbered("Clip ", 5), urls);
        // These clicks untick rows 0, 2 and 4, leaving only rows 1 and 3 to export.
        for (int i : {0, 2, 4})
            tick(dialog.channelItems.at(i));

        const QString saveFolder = TestSandbox::makeFolder("exports");
        setSettingValue("SaveDownloadPath", saveFolder);
        const QString target = saveFolder + "/chosen links.txt";
        QString proposed;
        DialogAnswerer answerer;
        answerer.answerWith([&](QWidget *widget) {
            auto *files = qobject_cast<QFileDialog *>(widget);
            QVERIFY(files);
            proposed = files->selectedFiles().value(0);
            // The answer types the target into the file dialog's name field and accepts it. Before
            // that, it records the name the dialog proposed.
            files->findChild<QLineEdit *>("fileNameEdit")->setText(target);
            QMetaObject::invokeMethod(files, "accept");
        });
        QTest::mouseClick(dialog.exportlinksButton, Qt::LeftButton);
        QCOMPARE(answerer.answeredCount(), 1);
        // The proposed name is the list title plus ".txt" inside SaveDownloadPath.
        QCOMPARE(proposed, saveFolder + "/Mix.txt");
        // One link per line, each ending in a newline, with the non-ASCII link written as UTF-8.
        QCOMPARE(TestFiles::read(target), QByteArray("https://a.example/watch?v=1\nhttps://a.example/東京?q=café\n"));

        // A cancelled export writes nothing; an unwritable one fails quietly.
        answerer.reject();
        QFile::remove(target);
        QTest::mouseClick(dialog.exportlinksButton, Qt::LeftButton);
        // QTRY_COMPARE waits for the rejected dialog to be answered.
        QTRY_COMPARE(answerer.answeredCount(), 2);
        QVERIFY(!QFileInfo::exists(target));
        // writeLinks reports failure with false when the folder does not exist, and the dialog
        // stays hidden.
        QVERIFY(!dialog.writeLinks(saveFolder + "/missing/folder/links.txt"));
        QVERIFY(dialog.isHidden());
    }

    void exportNameFromAWebTitleStaysInTheSaveFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "Songs 2024" << "Songs 2024";
        QTest::newRow("unicode and quotes") << "Café ☕ 'live'" << "Café ☕ 'live'";
        // The table expects path separators and leading dots to be dropped:
        // "../../.ssh/authorized_keys" becomes "sshauthorized_keys". Dots inside a name are kept,
        // and a title with nothing usable left falls back to "Playlist".
        QTest::newRow("parent path") << "../../.ssh/authorized_keys" << "sshauthorized_keys";
        QTest::newRow("absolute path") << "/etc/passwd" << "etcpasswd";
        QTest::newRow("backslashes") << "..\\..\\boot.ini" << "boot.ini";
        QTest::newRow("hidden file") << ".bashrc" << "bashrc";
        QTest::newRow("dots and blanks") << " . .. " << "Playlist";
        QTest::newRow("only separators") << "///" << "Playlist";
        QTest::newRow("empty") << "" << "Playlist";
        QTest::newRow("inner dots kept") << "v1.2 final..cut" << "v1.2 final..cut";
    }
    // The name is checked twice: as the static function's result, and as the path the file dialog
    // proposes, which must sit directly in the save folder with ".txt" added.
    void exportNameFromAWebTitleStaysInTheSaveFolder()
    {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QCOMPARE(SelectChannel2Widget::exportFileName(title), name);

        const QString saveFolder = TestSandbox::makeFolder("exports");
        setSettingValue("SaveDownloadPath", saveFolder);
        SelectChannel2Widget dialog;
        dialog.setEntries(title, {"Clip"}, {"https://a.example/1"});
        QString proposed;
        DialogAnswerer answerer;
        answerer.answerWith([&](QWidget *widget) {
            proposed = qobject_cast<QFileDialog *>(widget)->selectedFiles().value(0);
            qobject_cast<QFileDialog *>(widget)->reject();
        });
        QTest::mouseClick(dialog.exportlinksButton, Qt::LeftButton);
        QCOMPARE(QFileInfo(proposed).absolutePath(), saveFolder);
        QCOMPARE(QFileInfo(proposed).fileName(), name + ".txt");
    }

    void closingTakesNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("close cross") << false;
        QTest::newRow("escape") << true;
    }
    void closingTakesNothing()
    {
        QFETCH(bool, escape);
        DialogAnswerer answerer;
        // A row is ticked first, so an empty result shows that closing drops the ticks rather than
        // that nothing was picked.
        answerer.answerWith([escape](QWidget *widget) {
            auto *dialog = qobject_cast<SelectChannel2Widget *>(widget);
            tick(dialog->channelItems.at(0));
            if (escape)
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->closeButton, Qt::LeftButton);
        });
        // choose shows the dialog and only returns once it is closed, which is why the answerer
        // does the clicking.
        const DLItemHost::EntryChoice choice =
            SelectChannel2Widget::choose("List", numbered("Clip ", 3), numbered("https://a.example/", 3));
        QCOMPARE(answerer.answeredCount(), 1);
        QVERIFY(!choice.accepted);
        QVERIFY(choice.chosen.isEmpty());
    }

    // A feed link's analysis returns a list: the item asks through the
    // dialog, and the unticked entry is left out.
    void feedEntriesAreChosenInTheDialog()
    {
        // host.readded collects each entry the feed item hands back to be added as its own
        // download.
        DialogHost host(m_fx.operations.get());
        QStringList rowTitles;
        QString header;
        int colours = 0;
        DialogAnswerer answerer;
        answerer.answerWith([&](QWidget *widget) {
            auto *dialog = qobject_cast<SelectChannel2Widget *>(widget);
            QVERIFY(dialog);
            header = dialog->titleLabel->text();
            for (const SChannelItem *row : qAsConst(dialog->channelItems))
                rowTitles << row->titleLabel->text();
            // Unticks the second entry, "東京", so only two entries come back.
            tick(dialog->channelItems.at(1));
            QTest::mouseClick(dialog->hdQualityButton, Qt::LeftButton);
            // Position 4 is 480P, which every returned entry then carries as frame "640x480".
            QTest::mouseClick(dialog->qualityItems.at(4), Qt::LeftButton);
            dialog->downloadsubtitleBox->setChecked(true);
            // More than 20 colours in the saved shot shows the dialog was really painted rather
            // than left blank.
            colours = saveDialogShot(dialog, "playlist-dialog");
            QTest::mouseClick(dialog->downloadButton, Qt::LeftButton);
        });

        DLItemData feed;
        feed.setUrl(m_fx.server.url("/three.rss"), false);
        QSignalSpy removed(&feed, &DLItemData::deleteDataItem);
        feed.startAnalysis();
        // The feed item signals deleteDataItem once it has handed its entries over, so this wait
        // marks the end of the round.
        QVERIFY(removed.wait(ItemFixture::toolTimeoutMs));
        QCOMPARE(answerer.answeredCount(), 1);
        QCOMPARE(header, QString("Feed of Three -3 Videos"));
        QCOMPARE(rowTitles, (QStringList{"Café ☕", "東京", "naïve 'quote'"}));
        QVERIFY(colours > 20);
        QCOMPARE(host.readded.size(), 2);
        QCOMPARE(host.readded.at(0).name, QString("Café ☕"));
        QCOMPARE(host.readded.at(1).name, QString("naïve 'quote'"));
        for (const DLItemInfo &entry : qAsConst(host.readded)) {
            QCOMPARE(entry.frame, QString("640x480"));
            QVERIFY(entry.issubtitle);
            // Each returned entry is filed under a folder named after the feed's title.
            QCOMPARE(entry.dlfolder, QString("Feed of Three"));
        }
    }

    void autoDownloadTakesTheWholeFeedWithoutAsking()
    {
        DialogHost host(m_fx.operations.get());
        downloadOptions().AutoDL_Enabled = true;
        downloadOptions().AutoDL_DLQuatily = "1280x720";
        downloadOptions().AutoDL_DLSubtitle = true;
        downloadOptions().AutoDL_DLSubtitleLang = "en";
        DialogAnswerer answerer;
        // Any dialog that appeared would be rejected, and answeredCount would then rise above
        // zero.
        answerer.reject();

        DLItemData feed;
        feed.setUrl(m_fx.server.url("/three.rss"), false);
        QSignalSpy removed(&feed, &DLItemData::deleteDataItem);
        feed.startAnalysis();
        QVERIFY(removed.wait(ItemFixture::toolTimeoutMs));
        // With automatic download on, all three entries come back with the configured quality,
        // subtitle flag and language, without the dialog being asked.
        QCOMPARE(host.entriesAsked, 0);
        QCOMPARE(answerer.answeredCount(), 0);
        QCOMPARE(host.readded.size(), 3);
        for (const DLItemInfo &entry : qAsConst(host.readded)) {
            QCOMPARE(entry.frame, QString("1280x720"));
            QVERIFY(entry.issubtitle);
            QCOMPARE(entry.subtitlelang, QString("en"));
        }
    }

private:
    // Shared by all tests: the site and server are started once in initTestCase, and every test
    // runs between beginRound and endRound.
    ItemFixture m_fx;
};

POMAREL_TEST_MAIN(TestSelectChannel2Widget)
#include "test_selectchannel2widget.moc"
