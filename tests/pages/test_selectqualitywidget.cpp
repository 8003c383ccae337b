/*
 * Tests SelectQualityWidget in two ways. In one, the fill helper fills the dialog the way the
 * item's host does. In the other, a DLItemData analyses a page from the fixture's local site, asks
 * the dialog and gets an answer back. Formats are built by videoFormat and audioFormat and added
 * to a DLJsonData record. The asserts then read the dialog's public rows, labels, formatId,
 * langCodes and subtitle fields. Dialogs shown modally are answered by a DialogAnswerer with
 * answers queued beforehand, and each test runs between the fixture's beginRound and endRound.
 */
#include "download/dlformatitem.h"
#include "download/dlitemdata.h"
#include "download/dljsondata.h"
#include "download/downloadoptions.h"
#include "download/drovitzobj.h"
#include "pages/dialogskins.h"
#include "pages/selectqualitywidget.h"
#include "pages/squalityitem.h"
#include "services/languagenames.h"
#include "resources/pomarelresources.h"
#include "tests/download/itemfixture.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "tests/pages/dialoghost.h"
#include "tests/pages/dialogshot.h"
#include "tests/support/dialoganswerer.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/widgettestmain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a muxed mp4 format with fixed codecs, 30 fps and 128 kbps, so rows differ only by id,
// frame size and file size.
DLFormatItem *videoFormat(const QString &id, int width, int height, qint64 size)
{
    auto *format = new DLFormatItem;
    format->format_id = id;
    format->ext = "mp4";
    format->kind = DL_FormatMuxed;
    format->vcodec = "avc1";
    format->acodec = "mp4a";
    format->width = width;
    format->height = height;
    format->fps = 30;
    format->abr = 128;
    format->filesize = size;
    return format;
}

// Builds an audio-only m4a format of 3 MiB at 129 kbps, which the dialog is expected to show
// without a resolution tag.
DLFormatItem *audioFormat(const QString &id)
{
    auto *format = new DLFormatItem;
    format->format_id = id;
    format->ext = "m4a";
    format->kind = DL_FormatAudioOnly;
    format->acodec = "mp4a.40.2";
    format->abr = 129;
    format->filesize = 3 * 1024 * 1024;
    return format;
}

// Reads the tag box's background from the Window role of its palette, which is where the expected
// tag colours are checked.
QColor tagColour(const SQualityItem *row)
{
    return row->tagBox->palette().color(QPalette::Window);
}

// Lists every entry of a combo box in order, so the whole subtitle list can be compared at once.
QStringList comboTexts(const QComboBox *box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

// The quality dialog: its rows, its choice and its subtitle list, alone and
// asked by a real download item about a real record from the local site.
class TestSelectQualityWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        // The site must be up before sizesPage is built, because the page embeds the site's clip,
        // thumbnail and subtitle URLs.
        QVERIFY2(m_fx.startSite(&error), qPrintable(error));
        initPomarelResources();
        m_fx.server.serveData("/sizes.html", sizesPage(), "text/html; charset=utf-8");
    }
    // Each test gets a fresh round of the fixture, ended in cleanup.
    void init() { m_fx.beginRound(); }
    void cleanup() { m_fx.endRound(); }

    void rowsShowTagsColoursAndSizes()
    {
        DLJsonData record;
        // Six sizes give ids 10 to 15 and file sizes i*1000 bytes, so id 10 has size 0 and id 12
        // has 2000 bytes.
        const QList<QSize> sizes{{640, 360}, {1280, 720}, {1920, 1080}, {2560, 1440}, {3840, 2160}, {7680, 4320}};
        for (int i = 0; i < sizes.size(); ++i)
            record.m_formats << videoFormat(QString::number(i + 10), sizes[i].width(), sizes[i].height(), i * 1000);
        record.m_formats << audioFormat("140");
        SelectQualityWidget dialog;
        fill(dialog, &record, "12");

        // Six video rows plus the audio row.
        QCOMPARE(dialog.rows.size(), 7);
        // 7680x4320 is expected to be tagged "HD 8K" and to share the 360P colour.
        const QStringList tags{"360P", "720P", "1080P", "2K", "4K", "HD 8K"};
        const QStringList colours{"#be7620", "#47d906", "#5d69c7", "#ad5dc7", "#c1a227", "#be7620"};
        for (int i = 0; i < tags.size(); ++i) {
            const SQualityItem *row = dialog.rows.at(i);
            QCOMPARE(row->tagText->text(), tags.at(i));
            QCOMPARE(tagColour(row), QColor(colours.at(i)));
            QVERIFY(row->tagBox->isVisibleTo(&dialog));
            // Rows are stacked at a pitch of 34 scaled pixels, so the fourth row sits at
            // 3*scaledPx(34).
            QCOMPARE(row->y(), i * scaledPx(34));
        }
        // A size of 0 is shown as "--" rather than as a byte count.
        QCOMPARE(dialog.rows.at(0)->sizeLabel->text(), QString("--"));
        // The description joins vcodec, fps with "fps" and abr with "kbps": avc1, 30 and 128 give
        // "avc1 30fps 128kbps".
        QCOMPARE(dialog.rows.at(1)->descriptionLabel->text(), QString("avc1 30fps 128kbps"));

        // The audio row is last and takes its description from acodec and abr alone.
        const SQualityItem *audio = dialog.rows.last();
        QCOMPARE(audio->resolutionLabel->text(), QString("Audio Only"));
        QCOMPARE(audio->descriptionLabel->text(), QString("mp4a.40.2 129kbps"));
        QVERIFY(!audio->tagBox->isVisibleTo(&dialog));
        QVERIFY(audio->audioIcon->isVisibleTo(&dialog));

        // The record's default is chosen; a click moves the choice.
        QCOMPARE(dialog.formatId, QString("12"));
        // Id 12 has 2000 bytes, and 2000/1024 = 1.953, shown as "1.95 KB".
        QCOMPARE(dialog.sizeLabel->text(), QString("1.95 KB"));
        QTest::mouseClick(dialog.rows.at(0)->extLabel, Qt::LeftButton);
        QCOMPARE(dialog.formatId, QString("10"));
        // The zero-size row shows a padded " -- " in the dialog's size label, unlike the bare "--"
        // in its own row.
        QCOMPARE(dialog.sizeLabel->text(), QString(" -- "));
        // A click anywhere on the row, not only on a label, moves the choice.
        QTest::mouseClick(dialog.rows.last(), Qt::LeftButton);
        QCOMPARE(dialog.formatId, QString("140"));
    }

    void defaultChoiceFallsBackToTheFirstRow_data()
    {
        QTest::addColumn<QString>("defaultId");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("exact") << "22" << "22";
        // The default must match an id whole: a merged "22+140" matches no row and the first row,
        // 18, is chosen.
        QTest::newRow("merged id") << "22+140" << "18";
        // The match is case-sensitive, so "HLS" does not pick the "hls" row.
        QTest::newRow("case differs") << "HLS" << "18";
        QTest::newRow("empty") << "" << "18";
    }
    void defaultChoiceFallsBackToTheFirstRow()
    {
        QFETCH(QString, defaultId);
        QFETCH(QString, chosen);
        DLJsonData record;
        record.m_formats << videoFormat("18", 640, 360, 1) << videoFormat("22", 1280, 720, 2)
                         << videoFormat("hls", 1280, 720, 2);
        SelectQualityWidget dialog;
        fill(dialog, &record, defaultId);
        QCOMPARE(dialog.formatId, chosen);
        // Even when the default falls back, the dialog counts as accepted, so closing it by
        // default still yields a format.
        QVERIFY(dialog.accepted);
    }

    // Filling again reuses the existing row widgets: rows beyond the new count stay in the list,
    // marked unused and hidden.
    void aRefillReusesTheRows()
    {
        DLJsonData many;
        many.m_formats << videoFormat("a", 640, 360, 1) << videoFormat("b", 1280, 720, 1)
                       << videoFormat("c", 1920, 1080, 1);
        DLJsonData one;
        one.m_formats << videoFormat("z", 256, 144, 1);
        SelectQualityWidget dialog;
        fill(dialog, &many, "a");
        dialog.setFormats(&one);
        QCOMPARE(dialog.rows.size(), 3);
        QVERIFY(dialog.rows.at(0)->inUse);
        QVERIFY(!dialog.rows.at(1)->inUse && !dialog.rows.at(1)->isVisibleTo(&dialog));
        QCOMPARE(dialog.rows.at(0)->tagText->text(), QString("144P"));
        // A null record marks every row unused.
        dialog.setFormats(nullptr);
        QVERIFY(!dialog.rows.at(0)->inUse);
    }

    // The title is cut to the longest prefix that fits 400 scaled pixels, followed by "... ".
    void aLongTitleIsCutToFit()
    {
        SelectQualityWidget dialog;
        dialog.layoutChildren();
        dialog.applyTexts();
        const QString longTitle = QString("Ünïcode title, very long: ").repeated(20);
        dialog.setTitle(longTitle);
        const QFontMetrics metrics(dialog.titleLabel->font());
        const QString shown = dialog.titleLabel->text();
        // The four characters chopped off are "... ", and what is left must be a prefix of the
        // title.
        QVERIFY(shown.endsWith("... "));
        const QString cut = shown.chopped(4);
        QVERIFY(longTitle.startsWith(cut));
        // The kept prefix fits the width, and one more character would not, so the cut is as long
        // as it can be.
        QVERIFY(metrics.horizontalAdvance(cut) <= scaledPx(400));
        QVERIFY(metrics.horizontalAdvance(longTitle.left(cut.size() + 1)) > scaledPx(400));

        dialog.setTitle("Short");
        QCOMPARE(dialog.titleLabel->text(), QString("Short"));
    }

    // Markup in a title is shown as literal text, not rendered.
    void aTitleIsShownAsWritten()
    {
        SelectQualityWidget dialog;
        dialog.layoutChildren();
        dialog.applyTexts();
        dialog.setTitle("<b>Cooking</b> class <img src=x>");
        QCOMPARE(dialog.titleLabel->text(), QString("<b>Cooking</b> class <img src=x>"));
        QVERIFY(PlainTextCheck::showsAsWritten(dialog.titleLabel));
    }

    void subtitleListOffersNamedLanguagesOnce()
    {
        SelectQualityWidget dialog;
        dialog.layoutChildren();
        dialog.applyTexts();
        dialog.setSubtitles({"en", "de", "xx"}, {"en", "fr", "live_chat"});
        const QString autoGenerated = " (auto-generated)";
        QCOMPARE(comboTexts(dialog.m_subtitleLangComboBox),
                 (QStringList{"Auto", getLanguageName("en"), getLanguageName("de"),
                              getLanguageName("fr") + autoGenerated}));
        // langCodes runs parallel to the combo entries, with " " standing for "Auto" at index 0.
        QCOMPARE(dialog.langCodes, (QStringList{" ", "en", "de", "fr"}));
        // The language list stays hidden until subtitles are asked for.
        QVERIFY(!dialog.m_subtitleLangComboBox->isVisibleTo(&dialog));

        dialog.downloadsubtitleBox->setChecked(true);
        QVERIFY(dialog.downloadSubtitles);
        QVERIFY(dialog.m_subtitleLangComboBox->isVisibleTo(&dialog));
        choose(dialog.m_subtitleLangComboBox, 3);
        QCOMPARE(dialog.subtitleLang, QString("fr"));
        choose(dialog.m_subtitleLangComboBox, 0);
        // Choosing "Auto" stores the " " code, not an empty string.
        QCOMPARE(dialog.subtitleLang, QString(" "));
        dialog.downloadsubtitleBox->setChecked(false);
        QVERIFY(!dialog.downloadSubtitles);
        QVERIFY(!dialog.m_subtitleLangComboBox->isVisibleTo(&dialog));

        // Nothing nameable: only "Auto", and the box shows no list.
        dialog.setSubtitles({"xx"}, {});
        // Nothing besides "Auto" is left here.
        QCOMPARE(dialog.langCodes, QStringList{" "});
        dialog.downloadsubtitleBox->setChecked(true);
        QVERIFY(!dialog.m_subtitleLangComboBox->isVisibleTo(&dialog));
        // With the list hidden, no language is chosen at all.
        QVERIFY(dialog.subtitleLang.isEmpty());
    }

    void closeCancelsAndEscapeKeepsTheChoice()
    {
        DLJsonData record;
        record.m_formats << videoFormat("18", 640, 360, 1);
        // The answerer's answers are used in the order queued: the Download button, then the close
        // button, then Escape.
        DialogAnswerer answerer;
        answerer.clickButton("Download");
        answerer.answerWith([](QWidget *dialog) {
            auto *quality = qobject_cast<SelectQualityWidget *>(dialog);
            QTest::mouseClick(quality->closeButton, Qt::LeftButton);
        });
        answerer.answerWith([](QWidget *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });

        // The first dialog is accepted with its default, the first and only row.
        DLItemHost::QualityChoice choice = SelectQualityWidget::choose("Clip", &record, {}, {});
        QVERIFY(choice.accepted);
        QCOMPARE(choice.formatId, QString("18"));
        // The close button cancels the dialog.
        choice = SelectQualityWidget::choose("Clip", &record, {}, {});
        QVERIFY(!choice.accepted);
        // Escape keeps the default choice and counts as accepted, unlike the close button.
        choice = SelectQualityWidget::choose("Clip", &record, {}, {});
        QVERIFY(choice.accepted);
        QCOMPARE(choice.formatId, QString("18"));
        // Three dialogs were shown and each one got its answer.
        QCOMPARE(answerer.answeredCount(), 3);
    }

    // The item analyses a local page offering the clip in four sizes with
    // English subtitles, asks the dialog and takes its answer.
    void realRecordFillsTheDialogAndTheChoiceComesBack()
    {
        // The host counts how many times the item asks for a quality.
        DialogHost host(m_fx.operations.get());
        QStringList rowTexts;
        QString offeredId;
        int colours = 0;
        DialogAnswerer answerer;
        // This answer runs while the dialog is shown to the item. It records the rows in use,
        // picks the second, asks for English subtitles, saves a picture of the dialog and presses
        // Download.
        answerer.answerWith([&](QWidget *widget) {
            auto *dialog = qobject_cast<SelectQualityWidget *>(widget);
            QVERIFY(dialog);
            for (const SQualityItem *row : qAsConst(dialog->rows)) {
                if (row->inUse)
                    rowTexts << row->tagText->text() + " " + row->resolutionLabel->text();
            }
            // value(1) gives null rather than failing if fewer than two rows exist, and the check
            // below then reports it.
            SQualityItem *chosen = dialog->rows.value(1);
            QVERIFY(chosen && chosen->format);
            offeredId = chosen->format->format_id;
            QTest::mouseClick(chosen, Qt::LeftButton);
            dialog->downloadsubtitleBox->setChecked(true);
            // The combo index is looked up through langCodes, because entry 0 is "Auto".
            choose(dialog->m_subtitleLangComboBox, dialog->langCodes.indexOf("en"));
            colours = saveDialogShot(dialog, "quality-dialog");
            QTest::mouseClick(dialog->downloadButton, Qt::LeftButton);
        });

        const QString url = m_fx.server.url("/sizes.html");
        m_fx.history->addUrl(url);
        DLItemData item;
        item.setUrl(url, false);
        item.startAnalysis();
        // yt-dlp runs for real, so the analysis is awaited up to the fixture's tool timeout until
        // the item waits to download.
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        QCOMPARE(host.qualityAsked, 1);
        QCOMPARE(answerer.answeredCount(), 1);
        QVERIFY(answerer.texts().first().contains("Four Sizes"));
        // Rows are sorted as strings before comparing, so the test does not depend on the order of
        // the rows.
        rowTexts.sort();
        QCOMPARE(rowTexts, (QStringList{"1080P 1920x1080", "360P 640x360", "480P 854x480", "720P 1280x720"}));
        // The value saveDialogShot returns must exceed 20.
        QVERIFY(colours > 20);
        // The item keeps the format id of the row that was clicked, plus the subtitle choice made
        // in the dialog.
        QCOMPARE(item.m_info->formatid, offeredId);
        QVERIFY(item.m_info->issubtitle);
        QCOMPARE(item.m_info->subtitlelang, QString("en"));
        QVERIFY(item.m_info->isenabled);
    }

    void autoDownloadTakesTheStoredQualityWithoutAsking()
    {
        DialogHost host(m_fx.operations.get());
        // With auto-download on and a stored "1280x720" quality, the item picks the format itself.
        downloadOptions().AutoDL_Enabled = true;
        downloadOptions().AutoDL_DLQuatily = "1280x720";
        DialogAnswerer answerer;
        // The answerer rejects instead of answering, and the counts below must show no dialog was
        // asked for.
        answerer.reject();

        DLItemData item;
        item.setUrl(m_fx.server.url("/sizes.html"), false);
        item.startAnalysis();
        QTRY_COMPARE_WITH_TIMEOUT(item.m_state, int(DL_WaitDownload), ItemFixture::toolTimeoutMs);
        QCOMPARE(host.qualityAsked, 0);
        QCOMPARE(answerer.answeredCount(), 0);
        QCOMPARE(item.m_info->frame, QString("1280x720"));
        QVERIFY(item.m_info->isenabled);
    }

private:
    // yt-dlp takes each <source>'s width and height as its format's size.
    QByteArray sizesPage() const
    {
        // Each size becomes a <source> whose URL carries ?h=<height>, so the four sources have
        // different URLs.
        QString sources;
        for (const QSize &size : {QSize(1920, 1080), QSize(1280, 720), QSize(854, 480), QSize(640, 360)}) {
            // Chained single arg calls fill %1, then %2, then both %3 placeholders, which become
            // the height.
            sources += QStringLiteral("<source src=\"%1?h=%3\" type=\"video/mp4\" width=\"%2\" height=\"%3\">\n")
                           .arg(m_fx.site.clipUrl())
                           .arg(size.width())
                           .arg(size.height());
        }
        // The multi-arg call fills %1 with the poster URL, %2 with the sources and %3 with the
        // English subtitle track, without re-scanning the inserted text.
        return QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Four Sizes</title>\n"
                              "<meta property=\"og:title\" content=\"Four Sizes\"></head><body>\n"
                              "<video controls poster=\"%1\">\n%2<track kind=\"subtitles\" src=\"%3\" "
                              "srclang=\"en\">\n</video></body></html>\n")
            .arg(m_fx.site.thumbUrl(), sources, m_fx.site.subtitleUrl())
            .toUtf8();
    }

    // Filled as the item's host fills it, not run.
    static void fill(SelectQualityWidget &dialog, DLJsonData *record, const QString &defaultId)
    {
        // Layout, skin and texts come first so the labels exist before the title, formats and
        // default choice are set.
        dialog.layoutChildren();
        dialog.applySkin();
        dialog.applyTexts();
        dialog.setTitle("Clip");
        dialog.setFormats(record);
        dialog.selectFormatByName(defaultId);
        // Empty subtitle lists leave the language list with "Auto" only.
        dialog.setSubtitles({}, {});
    }

    static void choose(QComboBox *box, int index)
    {
        // setCurrentIndex does not emit activated, which Qt sends only for user choices, so it is
        // emitted here to reach the dialog's handler.
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    ItemFixture m_fx;
};

POMAREL_TEST_MAIN(TestSelectQualityWidget)
#include "test_selectqualitywidget.moc"
