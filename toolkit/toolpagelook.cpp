/*
 * Builds the shared look of the tool pages as Qt style sheets and widget settings, filling in skin
 * colours looked up by key. Font sizes, row heights and child positions pass through scaled(),
 * mostly by way of px(), so calling a style function again after the scale factor changes produces
 * new sizes. The button functions replace all three state sheets of a button and then re-apply the
 * button's current enabled state. createFileList must come before styleFileList, which rescales
 * the status column it set up.
 */
#include "toolkit/toolpagelook.h"

#include "services/processvalues.h"
#include "widgets/skincolormanager.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/nofocusframedelegate.h"

#include <QComboBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>

namespace {
// Turns an unscaled size into a style sheet length and inherits the truncation of scaled(): px(12)
// at a factor of 1.5 gives "18px", and px(13) at 1.25 gives "16px" (from 16.25).
QString px(double size)
{
    return QString::number(ToolPageLook::scaled(size)) + QLatin1String("px");
}

// The scroll bars stay at their fixed pixel sizes at every scale.
const char *const kVerticalScrollBar =
    "QScrollBar:vertical{width:8px;background:#ffffff;margin:0px;border:none;}"
    "QScrollBar::handle:vertical{background:#e5e5e4;min-height:50px;border-radius:4px;}"
    "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;}"
    "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:none;}";
// A zero height keeps the horizontal bar from taking any room, alongside the ScrollBarAlwaysOff
// policy that createFileList sets.
const char *const kHorizontalScrollBar = "QScrollBar:horizontal{height:0px;}";
}

int ToolPageLook::scaled(double value)
{
    return int(value * uiScaleFactor);
}

void ToolPageLook::paintBackground(QWidget *page)
{
    // palette() returns a copy, so the brush is changed on that copy and set back on the page.
    QPalette palette = page->palette();
    palette.setBrush(QPalette::Window, QBrush(QColor(colour("rightbgcolor"))));
    page->setPalette(palette);
    // Without autoFillBackground a child widget does not paint its Window brush, and the colour
    // would not show.
    page->setAutoFillBackground(true);
}

QTreeWidget *ToolPageLook::createFileList(QWidget *page)
{
    auto *list = new QTreeWidget(page);
    // Column 0 is the file name, column 1 the status, and column 2 the full path that the batch
    // reads back as row->text(2); only the first two are ever shown.
    list->setColumnCount(3);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setFrameShape(QFrame::NoFrame);
    list->setFocusPolicy(Qt::NoFocus);
    list->setAutoScroll(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setColumnHidden(2, true);
    // With the last section not stretching, column 0 takes the spare width and column 1 keeps its
    // fixed width.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // This width is unscaled; styleFileList sets it again as scaled(140).
    list->setColumnWidth(1, 140);
    list->setColumnWidth(2, 0);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

void ToolPageLook::styleFileList(QTreeWidget *list)
{
    list->verticalScrollBar()->setStyleSheet(QLatin1String(kVerticalScrollBar));
    list->horizontalScrollBar()->setStyleSheet(QLatin1String(kHorizontalScrollBar));
    // Must run after createFileList, and again after a scale change, so the status column follows
    // the factor.
    list->setColumnWidth(1, scaled(140));
    // %4 supplies both the list frame and each row's bottom line; a selected row swaps its line to
    // %7 and its background to %6.
    list->setStyleSheet(
        QStringLiteral("QTreeWidget{color:%1;font-size:%2;background-color:%3;border:1px solid %4;outline:0px;}"
                       "QTreeWidget::item{height:%5;padding-left:5px;border-bottom:1px solid %4;}"
                       "QTreeWidget::item:selected{color:%1;background-color:%6;"
                       "border-bottom:1px solid %7;}")
            .arg(colour("txtcolor_main"), px(12), colour("rightbgcolor"), colour("linecolor"), px(40),
                 colour("tookit_movecolor"), colour("linecolor_select")));
}

void ToolPageLook::styleAddButton(MyTempButton2 *button)
{
    // Opens the QLabel rule without closing it; each state below appends its border and text
    // colour and then the closing brace.
    const QString shape = QStringLiteral("QLabel{border-radius:%1;font-size:%2;background-color:%3;")
                              .arg(px(20), px(20), colour("rightbgcolor"));
    const QString look = QStringLiteral("border:1px solid %1;color:%2;}");
    button->normalStyleSheet = shape + look.arg(colour("linecolor"), colour("txtcolor_main"));
    button->hoverStyleSheet = shape + look.arg(colour("linecolor_select"), colour("txtcolor_main2"));
    button->disabledStyleSheet = shape + look.arg(colour("linecolor"), colour("txtcolor_main3"));
    button->setAlignment(Qt::AlignCenter);
    // Passes the button's own current state back in, so the state is applied again now that the
    // sheets were replaced.
    button->setButtonEnabled(button->buttonEnabled);
}

void ToolPageLook::styleStartButton(MyTempButton2 *button)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    // The font size is scaled once here and shared by all three sheets, which differ only in their
    // first argument.
    const int font = scaled(13);
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 0, font, 700, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 0, font, 700, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 0, font, 700, 3, true, true, true, true);
    button->setAlignment(Qt::AlignCenter);
    button->setButtonEnabled(button->buttonEnabled);
}

QString ToolPageLook::stepText(const QString &step, const QString &hint)
{
    // Both texts are HTML-escaped, so a step or hint that contains "<" or "&" shows literally. The
    // &nbsp; keeps the bold step and its hint apart.
    return QStringLiteral("<span style=\"font-size:%1;font-style:normal;\"><b style=\"color:%2;\">%3</b>"
                          "&nbsp;<span style=\"color:%4;\">%5</span></span>")
        .arg(px(12), colour("txtcolor_main"), step.toHtmlEscaped(), colour("txtcolor_main2"),
             hint.toHtmlEscaped());
}

void ToolPageLook::styleStepLabel(QLabel *label, const QString &step, const QString &hint)
{
    // Rich text is set explicitly because stepText returns HTML.
    label->setTextFormat(Qt::RichText);
    label->setStyleSheet(QStringLiteral("QLabel{background:transparent;}"));
    label->setText(stepText(step, hint));
}

void ToolPageLook::styleTextLabel(QLabel *label, const QString &text)
{
    label->setStyleSheet(QStringLiteral("QLabel{color:%1;font-size:%2;}").arg(colour("txtcolor_main2"), px(12)));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setText(text);
}

QString ToolPageLook::textSheet(const QString &colourKey)
{
    // Reads the colour through SkinColorManager directly; at a factor of 1.0, the key's colour is
    // followed by "font-size:12px".
    return "QLabel { color: " + SkinColorManager::getInstance()->getColor(colourKey) + ";font-size:"
           + QString::number(scaled(12)) + "px;}";
}

QString ToolPageLook::pathLabelSheet()
{
    // The same frame and colours as stylePathLabel applies, but without its 5px left padding.
    return QStringLiteral("QLabel{border:1px solid %1;font-size:%2;color:%3;background-color:%4;}")
        .arg(colour("linecolor"), px(12), colour("txtcolor_main"), colour("rightbgcolor"));
}

void ToolPageLook::styleComboBox(QComboBox *box)
{
    // The delegate is installed only once, so repeated restyling does not create a new delegate
    // for the box on every call.
    if (!qobject_cast<NoFocusFrameDelegate *>(box->itemDelegate()))
        box->setItemDelegate(new NoFocusFrameDelegate(box));
    box->setEditable(false);
    // The icon height uses the same unscaled 30 as the item height set in the sheet below.
    box->setIconSize(QSize(1, scaled(30)));
    box->setStyleSheet(
        QStringLiteral("QComboBox{border:1px solid %1;border-radius:3px;padding:1px 2px 1px 2px;min-width:30px;"
                       "color:%2;font-size:%3;background-color:%4;}"
                       "QComboBox::drop-down{subcontrol-origin:padding;subcontrol-position:top right;width:20px;"
                       "border-left-width:0px;border-top-right-radius:3px;border-bottom-right-radius:3px;}"
                       "QComboBox::down-arrow{image:url(:/images/arrowDown.png);}"
                       "QComboBox QAbstractItemView{border:1px solid %1;color:%5;background-color:%4;"
                       "selection-background-color:#e5e5e4;selection-color:%5;outline:0px;}"
                       "QComboBox QAbstractItemView::item{height:%6;}")
            .arg(colour("linecolor_select"), colour("txtcolor_main2"), px(12), colour("rightbgcolor"),
                 colour("txtcolor_main"), px(30)));
}

void ToolPageLook::stylePathLabel(QLabel *label)
{
    label->setStyleSheet(QStringLiteral("QLabel{border:1px solid %1;padding-left:5px;font-size:%2;color:%3;background-color:%4;}")
                             .arg(colour("linecolor"), px(12), colour("txtcolor_main"), colour("rightbgcolor")));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A file name may look like markup.
    label->setTextFormat(Qt::PlainText);
}

QString ToolPageLook::editSheet()
{
    return QStringLiteral("background-color:%1;border:1px solid %2;font-size:%3;color: %4;")
        .arg(colour("rightbgcolor"), colour("linecolor"), px(12), colour("txtcolor_main2"));
}

void ToolPageLook::styleRadioButton(MyPushButton *button, const QPixmap &radio)
{
    // Every state is cut from this one shared pixmap. Normal and hover use the same rectangle, so
    // hovering changes nothing.
    button->sharedPixmap = radio;
    button->useSharedPixmap = true;
    button->setNormalRect(23, 22, 16, 16);
    button->setHoverRect(23, 22, 16, 16);
    button->setPressedRect(23, 40, 16, 16);
    button->setDisabledRect(4, 22, 16, 16);
    button->setButtonType(7);
    // Placement does nothing until the button has both of its child labels.
    placeRadioChildren(button);
}

void ToolPageLook::placeRadioChildren(MyPushButton *button)
{
    // Returns silently when either child label is missing, so calling this early is harmless.
    if (!button->iconLabel || !button->textLabel)
        return;
    const int icon = scaled(15);
    // Centres the icon vertically: at a factor of 1.0 and a 30-pixel button, the icon is 15 pixels
    // high and sits at y = (30 - 15) / 2 = 7.
    button->iconLabel->setGeometry(scaled(2), (button->height() - icon) / 2, icon, icon);
    const int textX = scaled(20);
    // The text starts at scaled(20), 3 pixels past the icon's right edge at scale 1.0 (2 + 15 =
    // 17), and fills the rest of the button's width.
    button->textLabel->setGeometry(textX, 0, button->width() - textX, button->height());
    button->textLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    button->updatePixmap();
}

void ToolPageLook::setRadioText(MyPushButton *button, const QString &text)
{
    // The button's text is always set; the label's text and sheet are set only once the label
    // exists.
    button->setButtonText(text);
    if (!button->textLabel)
        return;
    button->textLabel->setText(text);
    button->textLabel->setStyleSheet(
        QStringLiteral("QLabel{color:%1;font-size:%2;background:transparent;}").arg(colour("txtcolor_main"), px(12)));
}
