/*
 * Builds the help page: a heading, a block of contact lines, and a contact-code picture. The
 * contact account, e-mail and link are read from settings each time applySkin runs, falling back
 * to built-in values. applySkin sizes the picture from pictureLabel's current size, so it should
 * follow updateLayout.
 */
#include "shell/supportqwidget.h"

#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/qrcodeimage.h"
#include "shell/settingstyles.h"
#include "shell/webaddress.h"
#include "widgets/pixmapbackground.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {
// The maker's contact data are settings, so a packager can change them.
QString chatAccount()
{
    return getSettingValue(QStringLiteral("SupportChatAccount"), QStringLiteral("Tovanix-Pomarel"));
}

QString supportEmail()
{
    return getSettingValue(QStringLiteral("SupportEmail"), QStringLiteral("support@tovanix.com"));
}

// The link the contact code holds; by default the maker's support page.
QString chatLink()
{
    return getSettingValue(QStringLiteral("SupportChatLink"), makerWebHost() + QStringLiteral("/support/"));
}
}

SupportQWidget::SupportQWidget(QWidget *parent)
    : QWidget(parent)
    , headingLabel(new QLabel(this))
    , contactLabel(new QLabel(this))
    , pictureLabel(new QLabel(this))
{
}

void SupportQWidget::updateLayout()
{
    const float s = uiScaleFactor;
    const int w = width();
    // Positions depend only on the page width. At scale 1 and width 480, the labels span 400
    // pixels from x 50, and the 186-pixel square picture sits at x 147, y 180.
    headingLabel->setGeometry(int(50 * s), int(20 * s), w - int(80 * s), int(68 * s));
    contactLabel->setGeometry(int(50 * s), int(90 * s), w - int(80 * s), int(96 * s));
    pictureLabel->setGeometry((w - int(186 * s)) / 2, int(180 * s), int(186 * s), int(186 * s));
}

void SupportQWidget::applySkin()
{
    headingLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;font-weight:600;}")
                                    .arg(int(16 * uiScaleFactor))
                                    .arg(SkinColorManager::getInstance()->getColor(QStringLiteral("txtcolor_main2"))));
    headingLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    headingLabel->setText(tr("If you have any questions for this software, Please contact to us!"));
    headingLabel->setWordWrap(true);

    contactLabel->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main3"), 13));
    contactLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The lines are separated by blank lines. The text is selectable with the mouse, so the
    // account and address can be copied.
    contactLabel->setText(tr("Scan the WeChat code below to reach us directly.") + QStringLiteral("\n\n")
                          + tr("WeChat account: %1").arg(chatAccount()) + QStringLiteral("\n\n")
                          + tr("E-mail: %1").arg(supportEmail()));
    contactLabel->setWordWrap(true);
    contactLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // The larger side of the label is passed as the image size, so one square image covers the
    // label on both axes.
    const QImage code = qrCodeImage(chatLink(), qMax(pictureLabel->width(), pictureLabel->height()));
    setPixmapBackground(pictureLabel, QPixmap::fromImage(code), this);
    pictureLabel->setAutoFillBackground(true);
}
