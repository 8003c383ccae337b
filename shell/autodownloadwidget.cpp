/*
 * Settings page that shows four stored keys in its checkboxes and combos. applySkin fills the
 * combos, then loadStoredValues sets the controls from the store. Each user change goes back
 * through storeAndApply, which writes one key and has the download options read again. The quality
 * key holds the combo's index as a number and the language key holds a code from
 * kSubtitleLanguages, so the order of the combo entries and of that table must stay in step.
 */
#include "shell/autodownloadwidget.h"

#include "download/downloadoptions.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "shell/settingstyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace {
// Stored values of the subtitle language list, by index; "" is "Auto".
const char *const kSubtitleLanguages[] = {"", "en", "zh", "All"};

// Trims and compares without case against entries 1 to 3 only, so " EN " gives 1, and an empty,
// unknown or missing value gives 0, the Auto entry.
int subtitleIndexOf(const QString &stored)
{
    const QString language = stored.trimmed();
    for (int index = 1; index < 4; ++index) {
        if (language.compare(QLatin1String(kSubtitleLanguages[index]), Qt::CaseInsensitive) == 0)
            return index;
    }
    return 0;
}
}

AutoDownloadWidget::AutoDownloadWidget(QWidget *parent)
    : QWidget(parent)
    , enabledCheckBox(new QCheckBox(this))
    , subtitleCheckBox(new QCheckBox(this))
    , subtitleComboBox(new QComboBox(this))
    , quatilyLabel(new QLabel(this))
    , quatilyComboBox(new QComboBox(this))
{
    setUpSettingCombo(subtitleComboBox, this);
    setUpSettingCombo(quatilyComboBox, this);
    // activated fires only for a choice made by the user, so setCurrentIndex in loadStoredValues
    // writes nothing back to the store.
    connect(quatilyComboBox, SIGNAL(activated(int)), this, SLOT(quatilyComboBox_currentIndexChanged_slots()));
    connect(subtitleComboBox, SIGNAL(activated(int)), this, SLOT(subtitleComboBox_currentIndexChanged_slots()));
    // stateChanged also fires for setChecked, so loading a stored state that differs from the
    // box's current one runs these slots. Each of them stores its key again and reloads the
    // download options.
    connect(enabledCheckBox, SIGNAL(stateChanged(int)), this, SLOT(enabledCheckBox_slots()));
    connect(subtitleCheckBox, SIGNAL(stateChanged(int)), this, SLOT(subtitleCheckBox_slots()));
}

// Positions are unscaled pixels multiplied by uiScaleFactor; at 1.5 the quality combo starts at x
// 270 and the subtitle box at y 225. Widths that follow the page keep 80 scaled pixels clear of
// its right edge.
void AutoDownloadWidget::updateLayout()
{
    const float s = uiScaleFactor;
    const int w = width();
    enabledCheckBox->setGeometry(int(50 * s), int(20 * s), w - int(80 * s), int(30 * s));
    quatilyLabel->setGeometry(int(50 * s), int(90 * s), int(200 * s), int(24 * s));
    quatilyComboBox->setGeometry(int(180 * s), int(90 * s), int(80 * s), int(24 * s));
    subtitleCheckBox->setGeometry(int(50 * s), int(150 * s), w - int(80 * s), int(30 * s));
    subtitleComboBox->setGeometry(int(68 * s), int(180 * s), int(180 * s), int(24 * s));
}

void AutoDownloadWidget::applySkin()
{
    const float s = uiScaleFactor;
    subtitleComboBox->setStyleSheet(settingComboStyleSheet());
    quatilyComboBox->setStyleSheet(settingComboStyleSheet());
    skinSettingCheckBox(enabledCheckBox, tr("Enabled auto download."));
    skinSettingCheckBox(subtitleCheckBox, tr("Download subtitles."));

    quatilyLabel->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main2")));
    quatilyLabel->setText(tr("Quality of priority selection:"));
    quatilyLabel->setAlignment(Qt::AlignLeft);
    quatilyLabel->adjustSize();
    // adjustSize fits the label to its translated text. The height is then fixed back to 24 scaled
    // pixels and the combo placed 10 scaled pixels after the label's end, so a longer translation
    // pushes the combo right.
    quatilyLabel->setGeometry(quatilyLabel->x(), quatilyLabel->y(), quatilyLabel->width(), int(24 * s));
    quatilyComboBox->move(quatilyLabel->x() + quatilyLabel->width() + int(10 * s), quatilyLabel->y());
    quatilyLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Index order is the stored quality value: 0 is 8K through 5 for 480P, and 6 is Auto, the
    // default "6" in loadStoredValues.
    fillSettingCombo(quatilyComboBox, {QStringLiteral("8K"), QStringLiteral("4K"), QStringLiteral("2K"),
                                       QStringLiteral("1080P"), QStringLiteral("720P"), QStringLiteral("480P"),
                                       tr("Auto")});
    fillSettingCombo(subtitleComboBox, {tr("Auto"), tr("English"), tr("Chinese"), tr("All")});
    // The combos are filled before the stored indexes are applied, as setCurrentIndex on an empty
    // combo would select nothing.
    loadStoredValues();
    // Called directly because setChecked emits no signal when the state is unchanged; this sets
    // the enabled state of the dependent controls, stores the flag and reloads the download
    // options.
    enabledCheckBox_slots();
}

void AutoDownloadWidget::loadStoredValues()
{
    // Only the exact text "TRUE" checks a box; any other value, lowercase "true" included, reads
    // as unchecked.
    enabledCheckBox->setChecked(getSettingValue(QStringLiteral("AutoDL_Enabled"), QStringLiteral("FALSE"))
                                == QLatin1String("TRUE"));
    subtitleCheckBox->setChecked(getSettingValue(QStringLiteral("AutoDL_DLSubtitle"), QStringLiteral("FALSE"))
                                 == QLatin1String("TRUE"));
    subtitleComboBox->setCurrentIndex(subtitleIndexOf(getSettingValue(QStringLiteral("AutoDL_DLSubtitleLang"))));
    // toInt gives 0 for text that is not a number, which selects 8K; a number past the list, such
    // as "9", is clamped to 6, which is Auto.
    quatilyComboBox->setCurrentIndex(
        std::clamp(getSettingValue(QStringLiteral("AutoDL_DLQuatily"), QStringLiteral("6")).toInt(), 0, 6));
}

void AutoDownloadWidget::storeAndApply(const char *key, const QString &value)
{
    setSettingValue(QLatin1String(key), value);
    // The key is written first, so the download options read afterwards already include the new
    // value.
    loadDownloadOptions();
}

void AutoDownloadWidget::enabledCheckBox_slots()
{
    const bool enabled = enabledCheckBox->isChecked();
    // The quality and subtitle controls take input only while auto download is on; their stored
    // values are kept while it is off.
    subtitleCheckBox->setEnabled(enabled);
    quatilyComboBox->setEnabled(enabled);
    subtitleComboBox->setEnabled(enabled);
    storeAndApply("AutoDL_Enabled", settingFlag(enabled));
}

void AutoDownloadWidget::subtitleCheckBox_slots()
{
    storeAndApply("AutoDL_DLSubtitle", settingFlag(subtitleCheckBox->isChecked()));
}

void AutoDownloadWidget::quatilyComboBox_currentIndexChanged_slots()
{
    storeAndApply("AutoDL_DLQuatily", QString::number(quatilyComboBox->currentIndex()));
}

void AutoDownloadWidget::subtitleComboBox_currentIndexChanged_slots()
{
    const int index = subtitleComboBox->currentIndex();
    // Index 2 stores "zh", which subtitleIndexOf reads back as 2; Auto and any index out of range
    // store "", which reads back as Auto.
    storeAndApply("AutoDL_DLSubtitleLang", QLatin1String(index >= 1 && index <= 3 ? kSubtitleLanguages[index] : ""));
}
