/*
 * Builds one format row of the quality dialog from a radio mark and labels laid left to right.
 * setItemData lays the parts out, fills their texts and colours, swaps the quality tag for the
 * audio picture on audio-only formats and resets the row to unchosen, so a reused row keeps no
 * earlier state. A mouse release emits clicked, and the dialog answers with setChosen.
 */
#include "pages/squalityitem.h"

#include "pages/dialogskins.h"
#include "pages/qualitylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/pixmapbackground.h"

#include <QLabel>
#include <QPixmap>

SQualityItem::SQualityItem(QWidget *parent)
    : QWidget(parent)
{
    radioButton = new MyPushButton(this);
    extLabel = new QLabel(this);
    tagBox = new QLabel(this);
    audioIcon = new QLabel(this);
    tagText = new QLabel(this);
    resolutionLabel = new QLabel(this);
    descriptionLabel = new QLabel(this);
    sizeLabel = new QLabel(this);
    // Clicks on the parts reach the row.
    for (QWidget *part : std::initializer_list<QWidget *>{radioButton, extLabel, tagBox, audioIcon, tagText,
                                                          resolutionLabel, descriptionLabel, sizeLabel})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SQualityItem::setItemData(const QString &ext, const QString &resolution, const QString &description,
                               const QString &size, int index, bool audioOnly)
{
    resolutionText = resolution;
    // Layout reads height(), so the row needs its final height first; takeRow gives it 34 scaled
    // px before this is called.
    placeLabels(audioOnly);
    extLabel->setText(ext);
    tagText->setText(qualityLabel(resolution));
    // A resolution of 0x0 shows as dashes.
    resolutionLabel->setText(resolution == QLatin1String("0x0") ? QStringLiteral("--") : resolution);
    descriptionLabel->setText(description);
    sizeLabel->setText(size);
    styleLabels(index);

    // Overrides the resolution text set above; the tag is hidden below and the audio picture shown
    // in its place.
    if (audioOnly) {
        resolutionLabel->setText(tr("Audio Only"));
        setPixmapBackground(audioIcon, QPixmap(QStringLiteral(":/images/audio.png")), this);
        audioIcon->setAutoFillBackground(true);
    }
    tagBox->setVisible(!audioOnly);
    tagText->setVisible(!audioOnly);
    audioIcon->setVisible(audioOnly);
    // Resets the mark and background of a reused row.
    setChosen(false);
}

void SQualityItem::placeLabels(bool audioOnly)
{
    const int h = height();
    // If scaledPx leaves values unchanged, the mark spans x 10 to 25, so the extension starts at
    // 36, the tag at 96 and the resolution at 146.
    radioButton->setButtonGeometry(scaledPx(10), (h - scaledPx(16)) / 2, scaledPx(16), scaledPx(16));
    extLabel->setGeometry(radioButton->geometry().right() + 1 + scaledPx(10), 0, scaledPx(50), h);
    const int extRight = extLabel->x() + extLabel->width();
    tagBox->setGeometry(extRight + scaledPx(10), (h - scaledPx(20)) / 2, scaledPx(40), scaledPx(20));
    tagText->setGeometry(tagBox->geometry());
    const int tagRight = tagBox->x() + tagBox->width();
    audioIcon->setGeometry(tagRight - scaledPx(7), tagBox->y() - scaledPx(3), scaledPx(10), scaledPx(8));
    resolutionLabel->setGeometry(tagRight + scaledPx(10), 0, scaledPx(90), h);
    descriptionLabel->setGeometry(resolutionLabel->x() + resolutionLabel->width() + scaledPx(20), 0, scaledPx(140), h);
    sizeLabel->setGeometry(descriptionLabel->x() + descriptionLabel->width() + scaledPx(20), 0, scaledPx(80), h);
    // Audio-only rows move the icon into the tag's slot and pull the resolution label left to
    // follow it.
    if (audioOnly) {
        audioIcon->setGeometry(extRight + scaledPx(10), (h - scaledPx(15)) / 2, scaledPx(18), scaledPx(15));
        resolutionLabel->move(audioIcon->x() + audioIcon->width() + scaledPx(10), 0);
    }
}

void SQualityItem::styleLabels(int index)
{
    for (QLabel *label : {extLabel, resolutionLabel, descriptionLabel, sizeLabel}) {
        label->setStyleSheet(mainTextStyle(scaledPx(12)));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    tagText->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:#FFFFFF;}").arg(scaledPx(10)));
    tagText->setAlignment(Qt::AlignCenter);
    QPalette tagPalette = tagBox->palette();
    // The tag colour is chosen by the row's position in the list.
    tagPalette.setBrush(QPalette::Window, QColor(qualityTagColor(index)));
    tagBox->setPalette(tagPalette);
    tagBox->setAutoFillBackground(true);
}

void SQualityItem::setChosen(bool chosen)
{
    setRadioSprite(radioButton, chosen ? 4 : 23);
    fillSkinBackground(this, chosen ? QStringLiteral("linecolor_select") : QStringLiteral("rightbgcolor"));
}

void SQualityItem::mouseReleaseEvent(QMouseEvent *event)
{
    // The parts ignore the mouse, so a release anywhere on the row arrives here.
    QWidget::mouseReleaseEvent(event);
    emit clicked(this);
}
