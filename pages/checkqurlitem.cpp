/*
 * A frameless dialog asks whether to download one clip or the whole playlist, stores the answer in
 * choice (0 for the clip, 1 for the playlist) and hides itself. The constructor only creates the
 * widgets, sizes the dialog and connects the buttons. initUI must be called afterwards to lay them
 * out and style them from the current size and skin colours.
 */
#include "pages/checkqurlitem.h"

#include "pages/rowlook.h"
#include "widgets/skincolormanager.h"
#include "widgets/mytempbutton2.h"
#include "widgets/uiscale.h"

#include <QLabel>

namespace {

// The three style sheets differ only in their first argument. variant gives each of the two
// buttons its own look.
void styleAnswerButton(MyTempButton2 *button, int variant, const QString &text)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int fontSize = scaled(13);
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, variant, fontSize, 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, variant, fontSize, 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, variant, fontSize, 700, 3, true, true, true, true);
    button->setAlignment(Qt::AlignCenter);
    button->setText(text);
    button->setButtonEnabled(true);
}

} // namespace

CheckQURLItem::CheckQURLItem(QWidget *parent)
    : QDialog(parent)
    , frameWidget(new QWidget(this))
    , questionLabel(new QLabel(this))
    , m_downclipBtn(new MyTempButton2(this))
    , m_downlistBtn(new MyTempButton2(this))
{
    setWindowFlags(Qt::FramelessWindowHint);
    resize(scaled(480), scaled(176));
    connect(m_downclipBtn, SIGNAL(clicked()), this, SLOT(m_downclipBtn_slots()));
    connect(m_downlistBtn, SIGNAL(clicked()), this, SLOT(m_downlistBtn_slots()));
}

void CheckQURLItem::initUI()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // Every geometry below comes from the size at call time.
    const int w = width();
    const int h = height();
    frameWidget->setGeometry(0, 0, w, h);
    frameWidget->setStyleSheet(QStringLiteral("QWidget{border: 2px solid %1; background-color:%2;}")
                                   .arg(skin->getColor("linecolor"), skin->getColor("rightbgcolor")));

    questionLabel->setGeometry(scaled(20), scaled(15), w - scaled(40), scaled(80));
    questionLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;font-weight:700;}")
                                     .arg(scaled(14))
                                     .arg(skin->getColor("txtcolor_main")));
    questionLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    questionLabel->setWordWrap(true);
    questionLabel->setText(tr("The video is part of the playlist. Do you want to download the clip only or "
                              "download all palylist?"));

    // Two 160-wide buttons are centred with a 40 gap. At the unscaled 480 width they span 60 to
    // 220 and 260 to 420, and each sits 55 above the bottom edge.
    m_downclipBtn->setGeometry(w / 2 - scaled(180), h - scaled(55), scaled(160), scaled(35));
    m_downlistBtn->setGeometry(w / 2 + scaled(20), h - scaled(55), scaled(160), scaled(35));
    styleAnswerButton(m_downclipBtn, 0, tr("Download Clip"));
    styleAnswerButton(m_downlistBtn, 1, tr("Download Playlist"));
}

void CheckQURLItem::m_downclipBtn_slots()
{
    choice = 0;
    hide();
}

void CheckQURLItem::m_downlistBtn_slots()
{
    choice = 1;
    hide();
}
