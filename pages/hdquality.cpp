/*
 * Builds one quality row, laid out left to right: a radio sprite, then a coloured tag or an audio
 * picture, then the size text, the container and the note. setItemData stores the values and then
 * lays out and styles the parts. It lays them out from the widget's current size, so the row's
 * geometry must be set before it is called. Every child ignores the mouse, so a release anywhere
 * reaches mouseReleaseEvent, which emits clicked with the row. The playlist dialog uses the same
 * class for the button that shows the chosen quality, and marks that button with setRadioColumn(4)
 * after each setItemData.
 */
#include "pages/hdquality.h"

#include "pages/dialogskins.h"
#include "pages/qualitylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/pixmapbackground.h"

#include <QLabel>
#include <QPixmap>

HDquality::HDquality(QWidget *parent)
    : QWidget(parent)
{
    radioButton = new MyPushButton(this);
    extLabel = new QLabel(this);
    badge = new QLabel(this);
    audioIcon = new QLabel(this);
    badgeText = new QLabel(this);
    sizeLabel = new QLabel(this);
    noteLabel = new QLabel(this);
    // Clicks on the parts reach the row.
    for (QWidget *part : std::initializer_list<QWidget *>{radioButton, extLabel, badge, audioIcon, badgeText,
                                                          sizeLabel, noteLabel})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HDquality::setItemData(const QString &formatIdText, const QString &ext, const QString &size,
                            const QString &note, int position, bool audio)
{
    formatId = formatIdText;
    extText = ext;
    sizeText = size;
    noteText = note;
    index = position;
    audioOnly = audio;
    // The height is parsed from the size text. "1920x1080" splits on 'x' into "1920" and "1080",
    // giving 1080. "0x0" gives 0, and a text with no 'x' has no second part, so it also gives 0.
    height = size.toLower().split('x').value(1).remove(' ').toInt();
    placeLabels();
    styleLabels();
    setRadioColumn(23);
    fillSkinBackground(this, QStringLiteral("rightbgcolor"));
}

void HDquality::placeLabels()
{
    const int w = width();
    // QWidget::height() is named in full because the int member height hides it.
    const int h = QWidget::height();
    radioButton->setButtonGeometry(scaledPx(10), (h - scaledPx(16)) / 2, scaledPx(16), scaledPx(16));
    const int radioRight = radioButton->x() + radioButton->width();
    badge->setGeometry(radioRight + scaledPx(10), (h - scaledPx(20)) / 2, scaledPx(40), scaledPx(20));
    // badgeText takes the badge's exact rectangle, so the tag text is drawn centred on the
    // coloured fill.
    badgeText->setGeometry(badge->geometry());
    sizeLabel->setGeometry(badge->x() + badge->width() + scaledPx(10), 0, scaledPx(90), h);
    // An audio row puts the picture where the badge would be and moves sizeLabel right to follow
    // it. The badge keeps its rectangle but is hidden in styleLabels.
    if (audioOnly) {
        audioIcon->setGeometry(radioRight + scaledPx(10), (h - scaledPx(15)) / 2, scaledPx(18), scaledPx(15));
        sizeLabel->move(audioIcon->x() + audioIcon->width() + scaledPx(10), 0);
    }
    extLabel->setGeometry(sizeLabel->x() + sizeLabel->width() + scaledPx(40), 0, scaledPx(60), h);
    const int noteLeft = extLabel->x() + extLabel->width() + scaledPx(10);
    // The note takes whatever width is left up to 10 scaled pixels from the right edge. qMax stops
    // that width going negative on a row too narrow for the earlier parts.
    noteLabel->setGeometry(noteLeft, 0, qMax(0, w - scaledPx(10) - noteLeft), h);
}

void HDquality::styleLabels()
{
    badgeText->setText(qualityLabel(sizeText));
    badgeText->setAlignment(Qt::AlignCenter);
    badgeText->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:#FFFFFF;}").arg(scaledPx(10)));
    // Audio rows show the translated "Audio Only" instead of their "0x0" size text.
    sizeLabel->setText(audioOnly ? tr("Audio Only") : sizeText);
    extLabel->setText(extText);
    noteLabel->setText(noteText);
    for (QLabel *label : {sizeLabel, extLabel, noteLabel})
        label->setStyleSheet(mainTextStyle(scaledPx(12)));
    sizeLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    extLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    noteLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    QPalette badgePalette = badge->palette();
    // The colour comes from the row's position, so two rows of equal quality can differ in colour.
    badgePalette.setBrush(QPalette::Window, QColor(qualityTagColor(index)));
    badge->setPalette(badgePalette);
    badge->setAutoFillBackground(true);
    if (audioOnly) {
        setPixmapBackground(audioIcon, QPixmap(QStringLiteral(":/images/audio.png")), this);
        audioIcon->setAutoFillBackground(true);
    }
    // Visibility is set on every call because one row object may be reused for the audio kind and
    // for a video kind.
    badge->setVisible(!audioOnly);
    badgeText->setVisible(!audioOnly);
    audioIcon->setVisible(audioOnly);
}

void HDquality::setRadioColumn(int column)
{
    setRadioSprite(radioButton, column);
}

void HDquality::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler runs first, then clicked fires whichever child was under the pointer.
    QWidget::mouseReleaseEvent(event);
    emit clicked(this);
}
