/*
 * The everyday settings page. Each control mirrors a live value — downloadOptions(), the main
 * widget's finish action or the skin manager — and each slot writes a change both to that value
 * and to the settings store. updateLayout stacks the visible rows from the top, pins the output
 * row near the bottom, and hides the MP4, VR and colour controls. applySkin sets texts, styles,
 * combo items and current selections; it dereferences the main widget, so that widget must already
 * exist. The MP4 and VR boxes exclude each other: checking one unchecks the other.
 */
#include "shell/normalsetwidget.h"

#include "download/downloadoptions.h"
#include "download/downloadqueue.h"
#include "services/folders.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/settingstyles.h"
#include "shell/settingwidget.h"
#include "shell/tubemainwidget.h"
#include "shell/tubetopwidget.h"
#include "shell/webaddress.h"
#include "widgets/mylabel.h"
#include "widgets/mytempbutton2.h"
#include "widgets/uiscale.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QTimer>
#include <algorithm>

namespace {

// "SkincolorIndex" and "SkincolorDxy" of each colour choice, by index.
struct ColorChoice
{
    int index;
    int hue;
};
// Entry i holds the SkincolorIndex and SkincolorDxy pair stored for colour combo entry i. Choosing
// "Custom" (3) stores {0, -50}, but currentColorChoice compares only the first three entries, so
// that pair reads back as 3 like any other unmatched pair.
const ColorChoice kColorChoices[] = {{0, 0}, {0, -300}, {1, 0}, {0, -50}};
}

NormalSetWidget::NormalSetWidget(QWidget *parent)
    : QWidget(parent)
    , finishedLabel(new MyLabel(this))
    , finishedActionComboBox(new QComboBox(this))
    , autoCheckUpdateBox(new QCheckBox(this))
    , autoReDownloadBox(new QCheckBox(this))
    , outmp4CheckBox(new QCheckBox(this))
    , outmp3CheckBox(new QCheckBox(this))
    , optimizingAudioBox(new QCheckBox(this))
    , vrvideoconvertmkvBox(new QCheckBox(this))
    , privacymodeCheckBox(new QCheckBox(this))
    , countLabel(new QLabel(this))
    , countComboBox(new QComboBox(this))
    , langLabel(new QLabel(this))
    , langComboBox(new QComboBox(this))
    , uicolorLabel(new QLabel(this))
    , uicolorComboBox(new QComboBox(this))
    , outputLabel(new QLabel(this))
    , outputPathLabel(new QLabel(this))
    , outputSelectButton(new MyTempButton2(this))
{
    // Each combo gets the shared setting setup before its style and items are applied in
    // applySkin.
    for (QComboBox *box : {finishedActionComboBox, countComboBox, langComboBox, uicolorComboBox})
        setUpSettingCombo(box, this);
    // A folder's name may look like markup.
    outputPathLabel->setTextFormat(Qt::PlainText);
    // Combos use activated, which fires only on a user's choice, so the setCurrentIndex calls in
    // applySkin write nothing back. The check boxes use stateChanged, which also fires on
    // setChecked.
    connect(finishedActionComboBox, SIGNAL(activated(int)), this,
            SLOT(finishedActionComboBox_currentIndexChanged_slots()));
    connect(autoCheckUpdateBox, SIGNAL(stateChanged(int)), this, SLOT(autoCheckUpdateBox_slots()));
    connect(autoReDownloadBox, SIGNAL(stateChanged(int)), this, SLOT(autoReDownloadBox_slots()));
    connect(vrvideoconvertmkvBox, SIGNAL(stateChanged(int)), this, SLOT(vrvideoconvertmkvBox_slots()));
    connect(privacymodeCheckBox, SIGNAL(stateChanged(int)), this, SLOT(privacymodeCheckBox_slots()));
    connect(outputSelectButton, SIGNAL(clicked()), this, SLOT(outputSelectButton_slots()));
    connect(countComboBox, SIGNAL(activated(int)), this, SLOT(countComboBox_slots()));
    connect(outmp4CheckBox, SIGNAL(stateChanged(int)), this, SLOT(outmp4CheckBox_slots()));
    connect(outmp3CheckBox, SIGNAL(stateChanged(int)), this, SLOT(outmp3CheckBox_slots()));
    connect(optimizingAudioBox, SIGNAL(stateChanged(int)), this, SLOT(optimizingAudioBox_slots()));
    connect(langComboBox, SIGNAL(activated(int)), this, SLOT(langComboBox_slots()));
    connect(uicolorComboBox, SIGNAL(activated(int)), this, SLOT(uicolorComboBox_slots()));
}

void NormalSetWidget::updateLayout()
{
    // Rows step down 30 scaled units at a time, roughly 10, 40, 70, 100 and 130 for the check
    // boxes, then 160 for the count and 190 for the language, and the finish row comes 40 further
    // down at about 230.
    const int rowX = scaled(20);
    const int rowWidth = width() - scaled(65);
    const int rowHeight = scaled(24);
    int y = scaled(10);
    autoCheckUpdateBox->setGeometry(rowX, y, rowWidth, rowHeight);
    outmp4CheckBox->hide();
    vrvideoconvertmkvBox->hide();
    for (QCheckBox *box : {outmp3CheckBox, autoReDownloadBox, optimizingAudioBox, privacymodeCheckBox}) {
        y += scaled(30);
        box->setGeometry(rowX, y, rowWidth, rowHeight);
    }
    y += scaled(30);
    countLabel->setGeometry(rowX, y, scaled(200), rowHeight);
    // The 22-unit combo is moved down one pixel so that it sits centred in the 24-unit row.
    countComboBox->setGeometry(scaled(205), y + 1, scaled(60), scaled(22));
    y += scaled(30);
    langLabel->setGeometry(rowX, y, scaled(200), rowHeight);
    langComboBox->setGeometry(scaled(205), y + 1, scaled(120), scaled(22));
    uicolorLabel->hide();
    uicolorComboBox->hide();
    y += scaled(40);
    finishedLabel->setGeometry(rowX, y, scaled(100), rowHeight);
    finishedActionComboBox->setGeometry(scaled(105), y + 1, scaled(120), scaled(22));

    // The output row is placed from the bottom edge, so it follows the page's height rather than
    // the rows above.
    const int outputY = height() - scaled(50);
    outputLabel->setGeometry(rowX, outputY, scaled(100), rowHeight);
    outputPathLabel->setGeometry(scaled(105), outputY, scaled(210), rowHeight);
    // The button overlaps the path label by one pixel so that their borders merge into one line.
    outputSelectButton->setGeometry(outputPathLabel->x() + outputPathLabel->width() - 1, outputY, scaled(40),
                                    rowHeight);
}

void NormalSetWidget::fitCaption(QLabel *caption, QWidget *partner, const QString &text)
{
    // Left alignment alone lets adjustSize shrink the caption to its text width. The height is
    // then forced back to 24 units, the partner is moved 10 units to the right on the same y, and
    // vertical centring is added last.
    caption->setText(text);
    caption->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main2")));
    caption->setAlignment(Qt::AlignLeft);
    caption->adjustSize();
    caption->setGeometry(caption->x(), caption->y(), caption->width(), scaled(24));
    // This overrides the fixed x that updateLayout gave the partner, so the final positions depend
    // on the caption's translated length.
    partner->move(caption->x() + caption->width() + scaled(10), caption->y());
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void NormalSetWidget::applySkin()
{
    const QString comboStyle = settingComboStyleSheet();
    for (QComboBox *box : {finishedActionComboBox, langComboBox, countComboBox, uicolorComboBox})
        box->setStyleSheet(comboStyle);
    fitCaption(finishedLabel, finishedActionComboBox, tr("All the finished:"));
    skinOutputRow();
    skinCheckBoxes();
    fitCaption(countLabel, countComboBox, tr("Simultaneously download links:"));
    fitCaption(langLabel, langComboBox, tr("Language:"));
    fitCaption(uicolorLabel, uicolorComboBox, tr("UI Color:"));
    // The current indices are set after fillCombos, so they select from the freshly filled lists.
    fillCombos();

    outputPathLabel->setText(getFolderSetting(QStringLiteral("SaveDownloadPath")));
    // The count list holds 5, 4, 3 and 2 at indices 0–3, so the index is 5 minus the count. For
    // example, a count of 3 selects index 2, a count of 7 clamps to 0 (showing "5"), and a count
    // of 1 clamps to 3 (showing "2").
    countComboBox->setCurrentIndex(std::clamp(5 - downloadOptions().countAtSameTime, 0, 3));
    // Only a language code of "zh" in any letter case selects Chinese; every other code shows
    // English.
    langComboBox->setCurrentIndex(uiLanguageCode.toUpper() == QLatin1String("ZH") ? 1 : 0);
}

void NormalSetWidget::skinOutputRow()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QString button = QStringLiteral("QLabel{border: 1px solid %1; font-size:%2px;color:%3;font-weight:700; "
                                          "background-color:%4;}");
    // The lambda fills %1 with the border colour and %2 with the font size; the final two-string
    // arg then fills %3 with the text colour and %4 with the background.
    const auto buttonSheet = [&](const char *border, const char *text, const char *back) {
        return button.arg(skin->getColor(QLatin1String(border)))
            .arg(scaled(12))
            .arg(skin->getColor(QLatin1String(text)), skin->getColor(QLatin1String(back)));
    };
    outputSelectButton->normalStyleSheet = buttonSheet("linecolor_select", "txtcolor_main2", "rightbgcolor");
    outputSelectButton->hoverStyleSheet = buttonSheet("linecolor", "txtcolor_main3", "linecolor_select");
    outputSelectButton->disabledStyleSheet = buttonSheet("linecolor_select", "txtcolor_main3", "rightbgcolor");
    outputSelectButton->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    outputSelectButton->setButtonEnabled(true);
    outputSelectButton->setText(QStringLiteral("..."));

    fitCaption(outputLabel, outputPathLabel, tr("Save to:"));
    // The button is moved again because fitCaption has just shifted the path label to the right of
    // the caption.
    outputSelectButton->move(outputPathLabel->x() + outputPathLabel->width() - 1, outputPathLabel->y());
    outputPathLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2; border: 1px solid %3;}")
                                       .arg(scaled(12))
                                       .arg(skin->getColor(QStringLiteral("txtcolor_main2")),
                                            skin->getColor(QStringLiteral("linecolor_select"))));
    outputPathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void NormalSetWidget::skinCheckBoxes()
{
    const DownloadOptions &options = downloadOptions();
    // The order matters: a box whose state changes runs its handler, and the
    // VR box comes last so that it wins over MP4 when both are on.
    const struct
    {
        QCheckBox *box;
        QString text;
        bool value;
    } boxes[] = {
        {autoCheckUpdateBox, tr("Auto check new version."), options.autoCheckUpdate},
        {outmp4CheckBox, tr("Download video format convert to MP4."), options.DL_ConvertVideo2mp4},
        {outmp3CheckBox, tr("Download audio format convert to MP3."), options.DL_ConvertAudio2mp3},
        {optimizingAudioBox, tr("Optimizing Audio Dryness."), options.optimizingAudio},
        {privacymodeCheckBox, tr("Enable privacy mode."), options.PrivateModel},
        {autoReDownloadBox, tr("Re-download the failed item after 1 minutes"), options.AutoReDownload},
        {vrvideoconvertmkvBox, tr("Download video format convert to MKV (support VR)"), options.support360VR},
    };
    // setChecked emits stateChanged only when the state actually changes, so a box's handler runs
    // only then and writes back the value it was just given.
    for (const auto &entry : boxes) {
        skinSettingCheckBox(entry.box, entry.text);
        entry.box->setChecked(entry.value);
    }
}

void NormalSetWidget::fillCombos()
{
    // The count items are shown as text, and their order must stay 5 to 2 because both applySkin
    // and countComboBox_slots compute the count as 5 minus the index.
    fillSettingCombo(countComboBox, {tr("5"), tr("4"), tr("3"), tr("2")});
    fillSettingCombo(langComboBox, {tr("English"), tr("Chinese")});
    fillSettingCombo(uicolorComboBox, {tr("Default"), tr("black"), tr("white"), tr("Custom")});
    uicolorComboBox->setCurrentIndex(currentColorChoice());
    fillSettingCombo(finishedActionComboBox, {tr("None"), tr("Restart"), tr("Shutdown")});
    const int action = getMainWidget()->finishAction;
    // Any stored action other than 1 or 2 shows as "None".
    finishedActionComboBox->setCurrentIndex(action == 1 || action == 2 ? action : 0);
}

int NormalSetWidget::currentColorChoice() const
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    for (int choice = 0; choice < 3; ++choice) {
        // For example, SkincolorIndex 1 with SkincolorDxy 0 matches choice 2 ("white"), while 0
        // with -50 matches none of the three compared entries and yields 3.
        if (skin->skincolorIndex == kColorChoices[choice].index && skin->skincolorDxy == kColorChoices[choice].hue)
            return choice;
    }
    return 3;
}

void NormalSetWidget::finishedActionComboBox_currentIndexChanged_slots()
{
    // The index is passed on unchanged: 0 for none, 1 for restart and 2 for shutdown, following
    // the item order in fillCombos.
    getMainWidget()->setFinishAction(finishedActionComboBox->currentIndex());
}

void NormalSetWidget::autoCheckUpdateBox_slots()
{
    const bool on = autoCheckUpdateBox->isChecked();
    // This setting is stored as "YES" or "NO" directly, whereas the other boxes go through
    // settingFlag.
    setSettingValue(QStringLiteral("AutoCheckUpdate"), on ? QStringLiteral("YES") : QStringLiteral("NO"));
    downloadOptions().autoCheckUpdate = on;
}

void NormalSetWidget::autoReDownloadBox_slots()
{
    const bool on = autoReDownloadBox->isChecked();
    downloadOptions().AutoReDownload = on;
    setSettingValue(QStringLiteral("AutoReDownload"), settingFlag(on));
}

void NormalSetWidget::outputSelectButton_slots()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Select Download Directory"), getFolderSetting(QStringLiteral("SaveDownloadPath")),
        QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    if (folder.isEmpty())
        return;
    // The label, the settings store and downloadOptions().saveFolder are all updated, so later
    // downloads use the new folder.
    outputPathLabel->setText(folder);
    setSettingValue(QStringLiteral("SaveDownloadPath"), folder);
    downloadOptions().saveFolder = folder;
}

void NormalSetWidget::countComboBox_slots()
{
    // For example, index 2 gives a count of 3. An unchanged count returns early without writing
    // the setting or touching the queue.
    const int count = 5 - countComboBox->currentIndex();
    if (count == downloadOptions().countAtSameTime)
        return;
    setSettingValue(QStringLiteral("CountAtSameTime"), QString::number(count));
    downloadOptions().countAtSameTime = count;
    // After the limit changes, the queue is asked to start waiting downloads, so a raised limit
    // takes effect at once.
    getMainWidget()->downloadQueue()->startQueuedDownloadsIfLoaded();
}

void NormalSetWidget::outmp4CheckBox_slots()
{
    const bool on = outmp4CheckBox->isChecked();
    setSettingValue(QStringLiteral("DL_ConvertVideo2mp4"), settingFlag(on));
    downloadOptions().DL_ConvertVideo2mp4 = on;
    if (!on)
        return;
    // Unchecking the VR box runs its handler with the box off, which clears support360VR and
    // stores the off flag; the explicit write below stores the same value again.
    vrvideoconvertmkvBox->setChecked(false);
    setSettingValue(QStringLiteral("Support360VR"), settingFlag(false));
}

void NormalSetWidget::outmp3CheckBox_slots()
{
    const bool on = outmp3CheckBox->isChecked();
    setSettingValue(QStringLiteral("DL_ConvertAudio2mp3"), settingFlag(on));
    downloadOptions().DL_ConvertAudio2mp3 = on;
}

void NormalSetWidget::langComboBox_slots()
{
    // Index 1 means Chinese and anything else English. After loading the language, the whole
    // settings panel is reskinned so that its texts are translated again.
    QString code = langComboBox->currentIndex() == 1 ? QStringLiteral("ZH") : QStringLiteral("EN");
    TuBeMainWidget *main = getMainWidget();
    main->topWidget->loadLanguage(code);
    main->settingWidget->applySkin();
}

void NormalSetWidget::optimizingAudioBox_slots()
{
    const bool on = optimizingAudioBox->isChecked();
    downloadOptions().optimizingAudio = on;
    setSettingValue(QStringLiteral("OptimizingAudio"), settingFlag(on));
}

void NormalSetWidget::vrvideoconvertmkvBox_slots()
{
    const bool on = vrvideoconvertmkvBox->isChecked();
    downloadOptions().support360VR = on;
    setSettingValue(QStringLiteral("Support360VR"), settingFlag(on));
    if (!on)
        return;
    outmp4CheckBox->setChecked(false);
    setSettingValue(QStringLiteral("DL_ConvertVideo2mp4"), settingFlag(false));
}

void NormalSetWidget::privacymodeCheckBox_slots()
{
    const bool on = privacymodeCheckBox->isChecked();
    downloadOptions().PrivateModel = on;
    setSettingValue(QStringLiteral("PrivateModel"), settingFlag(on));
}

void NormalSetWidget::uicolorComboBox_slots()
{
    // The clamp turns the -1 that an empty selection reports into entry 0.
    const ColorChoice choice = kColorChoices[std::clamp(uicolorComboBox->currentIndex(), 0, 3)];
    setSettingValue(QStringLiteral("SkincolorIndex"), QString::number(choice.index));
    setSettingValue(QStringLiteral("SkincolorDxy"), QString::number(choice.hue));
    // The skin manager rereads the two values just stored. The main window's reload runs 50 ms
    // later from the event loop rather than inside this slot.
    SkinColorManager::getInstance()->loadSettings();
    QTimer::singleShot(50, getMainWidget(), SLOT(reLoadandFlushtext_slots()));
}
