/*
 * Builds one fixed-size window that lays out the kit's widgets skinned the way the pages skin
 * them. It holds a title bar, text and sprite buttons, radio-style options, check boxes, a combo
 * box, tool tiles, and a long virtual list beside empty-state pictures. The constructor fills the
 * background and then runs the five build steps in order; each places children at fixed pixel
 * positions, several of them taken from width(). spriteButton is the shared helper that cuts a
 * button's four looks out of one sprite sheet. A few widgets are kept in public pointers for
 * tests, and some are sent enter or leave events so hover and resting looks appear side by side.
 */
#include "kitgallery.h"

#include "widgets/skincolormanager.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytableitemwidget.h"
#include "widgets/mytablelistwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"
#include "widgets/nofocusframedelegate.h"
#include "widgets/pixmapbackground.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMovie>

namespace {

// %1 takes the text colour; the indicator image changes with the checked state, hover and press.
const QString kCheckBoxStyle = QStringLiteral(
    "QCheckBox {color: %1;font: 12px;} QCheckBox::indicator {width: 15px;height: 15px;} "
    "QCheckBox::indicator:unchecked {image: url(:/images/check/uncheck1.png);} "
    "QCheckBox::indicator:unchecked:hover {image: url(:/images/check/uncheck2.png);} "
    "QCheckBox::indicator:unchecked:pressed {image: url(:/images/check/uncheck3.png);} "
    "QCheckBox::indicator:checked {image: url(:/images/check/checked1.png);} "
    "QCheckBox::indicator:checked:hover {image: url(:/images/check/checked2.png);} "
    "QCheckBox::indicator:checked:pressed {image: url(:/images/check/checked3.png);}");

// A finished-list row: thumbnail, title, details and an open button.
class GalleryRow : public MyTableItemWidget
{
public:
    // Children sit at fixed spots in a 60-pixel-tall row: the thumbnail at the left, title and
    // details stacked to its right, and a one-pixel line at y 59 that forms the row's bottom
    // border.
    explicit GalleryRow(QWidget *parent)
        : MyTableItemWidget(parent)
        , thumb(new QLabel(this))
        , title(new QLabel(this))
        , details(new QLabel(this))
    {
        thumb->setGeometry(10, 8, 78, 44);
        setPixmapBackground(thumb, QPixmap(QStringLiteral(":/images/image.png")), thumb);
        thumb->setAutoFillBackground(true);
        title->setGeometry(100, 8, 300, 22);
        details->setGeometry(100, 30, 300, 20);
        title->setStyleSheet(QStringLiteral("QLabel{font-size:13px;color:%1;}").arg(colour("txtcolor_main")));
        details->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:%1;}").arg(colour("txtcolor_main2")));
        QWidget *line = new QWidget(this);
        line->setGeometry(0, 59, 560, 1);
        line->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour("linecolor")));
    }
    // Builds the texts from the row's value; for example, value 13 gives "Clip number 14 ..." and
    // details ending "23.4 MB   00:03:11".
    void fill(int value)
    {
        title->setText(QStringLiteral("Clip number %1 - a walk by the sea.mp4").arg(value + 1));
        details->setText(QStringLiteral("1920x1080   %1.4 MB   00:0%2:1%3").arg(value + 10).arg(value % 10).arg(value % 6));
    }
    QLabel *thumb;
    QLabel *title;
    QLabel *details;
};

} // namespace

KitGallery::KitGallery(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Pomarel widget kit"));
    // The size is fixed before the build steps run, because they place children by width(), which
    // is then 980.
    setFixedSize(980, 640);
    // The palette window brush gets rightbgcolor, and auto-fill makes gaps between children show
    // it.
    QPalette background = palette();
    background.setBrush(QPalette::Window, QColor(colour("rightbgcolor")));
    setPalette(background);
    setAutoFillBackground(true);
    buildTitleBar();
    buildButtons();
    buildOptions();
    buildTiles();
    buildList();
}

KitGallery::~KitGallery() = default;

// cells must hold at least four rects in normal, hover, pressed, disabled order, each cut from the
// one sprite kept in sharedPixmap; the button is a child of the gallery, which owns it.
MyPushButton *KitGallery::spriteButton(const QString &sprite, const QList<QRect> &cells, const QRect &geometry)
{
    MyPushButton *button = new MyPushButton(this);
    button->setNormalRect(cells[0].x(), cells[0].y(), cells[0].width(), cells[0].height());
    button->setHoverRect(cells[1].x(), cells[1].y(), cells[1].width(), cells[1].height());
    button->setPressedRect(cells[2].x(), cells[2].y(), cells[2].width(), cells[2].height());
    button->setDisabledRect(cells[3].x(), cells[3].y(), cells[3].width(), cells[3].height());
    button->sharedPixmap = QPixmap(sprite);
    button->useSharedPixmap = true;
    button->setButtonType(3);
    button->setButtonGeometry(geometry.x(), geometry.y(), geometry.width(), geometry.height());
    return button;
}

void KitGallery::buildTitleBar()
{
    // The bar spans the full width and is 36 pixels tall in leftbgcolor; the logo and title are
    // children of the gallery placed over it.
    QWidget *bar = new QWidget(this);
    bar->setGeometry(0, 0, width(), 36);
    bar->setStyleSheet(QStringLiteral("background-color:%1;").arg(colour("leftbgcolor")));
    QLabel *logo = new QLabel(this);
    logo->setGeometry(10, 8, 20, 20);
    setPixmapBackground(logo, QPixmap(QStringLiteral(":/images/program.png")), logo);
    logo->setAutoFillBackground(true);
    QLabel *title = new QLabel(QStringLiteral("Pomarel"), this);
    title->setGeometry(38, 6, 200, 24);
    title->setStyleSheet(QStringLiteral("QLabel{font-size:15px;font-weight:700;color:%1;}").arg(colour("txtcolor_main")));

    // The returned button is not kept; its pressed and disabled looks reuse the normal cell.
    spriteButton(QStringLiteral(":/images/minclose.png"),
                 {QRect(5, 0, 26, 26), QRect(5, 28, 26, 26), QRect(5, 0, 26, 26), QRect(5, 0, 26, 26)},
                 QRect(width() - 105, 8, 20, 20));
    const QStringList windowButtons = {QStringLiteral("min"), QStringLiteral("max")};
    for (int i = 0; i < windowButtons.size(); ++i) {
        MyPushButton *button = new MyPushButton(this);
        const QString stem = QStringLiteral(":/images/close/") + windowButtons[i];
        button->setImages(stem + "4.png", stem + "2.png", stem + "3.png", stem + "1.png");
        button->setButtonType(3);
        // The min and max buttons sit 25 pixels apart from 75 pixels before the right edge, so at
        // width 980 they land at x 905 and 930, with close at 955.
        button->setButtonGeometry(width() - 75 + i * 25, 10, 16, 16);
    }
    closeButton = new MyPushButton(this);
    closeButton->setImages(QStringLiteral(":/images/close/close1.png"), QStringLiteral(":/images/close/close2.png"),
                           QStringLiteral(":/images/close/close3.png"), QStringLiteral(":/images/close/close3.png"));
    closeButton->setButtonType(3);
    closeButton->setButtonGeometry(width() - 25, 10, 16, 16);
}

void KitGallery::buildButtons()
{
    // Four text buttons are placed 135 pixels apart from x 20; variant alternates between 0 and 1,
    // and the normal, hover and disabled sheets come from the skin with identical other arguments.
    // Only the last, Start, is disabled; OK is kept as okButton and Start as disabledButton.
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const QStringList texts = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Import"),
                               QStringLiteral("Start")};
    for (int i = 0; i < texts.size(); ++i) {
        MyTempButton2 *button = new MyTempButton2(this);
        const int variant = i % 2;
        button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, variant, 13, 700, 3, true, true, true, true);
        button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, variant, 13, 700, 3, true, true, true, true);
        button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, variant, 13, 700, 3, true, true, true, true);
        button->setAlignment(Qt::AlignCenter);
        button->setText(texts[i]);
        button->setGeometry(20 + i * 135, 56, 120, 35);
        button->setButtonEnabled(i < 3);
        if (i == 0)
            okButton = button;
        if (i == 3)
            disabledButton = button;
    }

    // Each inner list holds one sprite's normal, hover, pressed and disabled cells, matched by
    // index with sprites below.
    const QList<QList<QRect>> rowSprites = {
        {QRect(2, 0, 40, 40), QRect(42, 0, 40, 40), QRect(82, 0, 40, 40), QRect(82, 0, 40, 40)},
        {QRect(7, 5, 40, 40), QRect(47, 5, 40, 40), QRect(87, 5, 40, 40), QRect(87, 5, 40, 40)},
        {QRect(54, 2, 52, 52), QRect(54, 54, 52, 52), QRect(54, 106, 52, 52), QRect(54, 158, 52, 52)},
        {QRect(55, 0, 26, 26), QRect(55, 28, 26, 26), QRect(55, 0, 26, 26), QRect(55, 0, 26, 26)},
    };
    const QStringList sprites = {QStringLiteral(":/images/redl.png"), QStringLiteral(":/images/pausebtn.png"),
                                 QStringLiteral(":/images/openbtn.png"), QStringLiteral(":/images/minclose.png")};
    // Sprite buttons sit 44 pixels apart from x 580; the third, on the openbtn sheet, is kept as
    // openButton.
    for (int i = 0; i < sprites.size(); ++i) {
        MyPushButton *button = spriteButton(sprites[i], rowSprites[i], QRect(580 + i * 44, 58, 30, 30));
        if (i == 2)
            openButton = button;
    }
    // A fifth copy of the open button, at x 756, is sent the Enter event a pointer entering it
    // would give, so it can show its hover look beside the resting one.
    MyPushButton *hovered = spriteButton(sprites[2], rowSprites[2], QRect(580 + 4 * 44, 58, 30, 30));
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(hovered, &enter);

    QLabel *loading = new QLabel(this);
    loading->setGeometry(width() - 50, 62, 20, 20);
    // The movie is a child of the label, so it is deleted with the label; it is scaled to the
    // label's 20x20 and started at once.
    QMovie *movie = new QMovie(QStringLiteral(":/images/small_loadimg2.gif"), QByteArray(), loading);
    movie->setScaledSize(QSize(20, 20));
    loading->setMovie(movie);
    movie->start();
}

void KitGallery::buildOptions()
{
    // All four options share one radio sprite, and their normal and hover cells are the same. They
    // are placed 80 pixels apart from x 20; the first is disabled, and the second, labelled MKV,
    // is kept as mp4Button.
    QPixmap radio(QStringLiteral(":/images/radio.png"));
    const QStringList formats = {QStringLiteral("MP4"), QStringLiteral("MKV"), QStringLiteral("MOV"),
                                 QStringLiteral("AVI")};
    for (int i = 0; i < formats.size(); ++i) {
        MyPushButton *option = new MyPushButton(this);
        option->sharedPixmap = radio;
        option->useSharedPixmap = true;
        option->setNormalRect(23, 22, 16, 16);
        option->setHoverRect(23, 22, 16, 16);
        option->setPressedRect(23, 40, 16, 16);
        option->setDisabledRect(4, 22, 16, 16);
        option->setGeometry(20 + i * 80, 112, 70, 24);
        option->setButtonType(7);
        option->iconLabel->setGeometry(2, 4, 15, 15);
        option->textLabel->setGeometry(22, 0, 48, 24);
        option->textLabel->setText(formats[i]);
        option->textLabel->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:%1;}").arg(colour("txtcolor_main")));
        option->setButtonEnabled(i != 0);
        if (i == 1)
            mp4Button = option;
    }

    // Both check boxes use kCheckBoxStyle with different text colours; subtitles starts checked
    // and proxy unchecked.
    QCheckBox *subtitles = new QCheckBox(QStringLiteral("Download Subtitles"), this);
    subtitles->setStyleSheet(kCheckBoxStyle.arg(colour("txtcolor_main")));
    subtitles->setChecked(true);
    subtitles->setGeometry(360, 112, 180, 24);
    QCheckBox *proxy = new QCheckBox(QStringLiteral("Enabled proxy."), this);
    proxy->setStyleSheet(kCheckBoxStyle.arg(colour("txtcolor_main2")));
    proxy->setGeometry(540, 112, 160, 24);

    QComboBox *speed = new QComboBox(this);
    // The delegate's parent is the combo box, so it is deleted along with it.
    speed->setItemDelegate(new NoFocusFrameDelegate(speed));
    speed->setStyleSheet(
        QStringLiteral("QComboBox{border: 1px solid %1;border-radius: 3px;padding: 1px 2px 1px 2px;min-width: 30px;"
                       "color:%2;font-size:12px;background-color: %3;}")
            .arg(colour("linecolor_select"), colour("txtcolor_main2"), colour("rightbgcolor"))
        + QStringLiteral("QComboBox::drop-down{subcontrol-origin: padding; subcontrol-position: top right;"
                         "width: 20px;border-left-width: 0px;border-left-color: #edf5f7;border-left-style: solid;"
                         "border-top-right-radius: 3px;border-bottom-right-radius: 3px;}"
                         "QComboBox::down-arrow {image: url(:/images/arrowDown.png);}"));
    for (const char *item : {"Unlimited", "Unlimited(multithreaded)", "4 Mbps", "2 Mbps", "1 Mbps"})
        speed->addItem(QIcon(QStringLiteral(":/images/arrowtest.png")), QLatin1String(item));
    speed->setGeometry(720, 110, 180, 26);

    MyPushButton *settings = new MyPushButton(this);
    settings->setImages(QStringLiteral(":/images/setting1.png"), QStringLiteral(":/images/setting2.png"),
                        QStringLiteral(":/images/setting2.png"), QStringLiteral(":/images/setting1.png"));
    settings->setButtonType(3);
    settings->setButtonGeometry(920, 108, 30, 30);
}

void KitGallery::buildTiles()
{
    // Each tile names its sprite sheet, its label and its normal, hover and disabled cells; the
    // pressed look reuses normal.
    struct Tile
    {
        const char *sprite;
        const char *name;
        QRect normal, hover, disabled;
        bool enabled;
    };
    const Tile tiles[] = {
        {":/images/tools.png", "Cut", QRect(116, 11, 95, 95), QRect(22, 10, 95, 95), QRect(208, 11, 95, 95), true},
        {":/images/tools.png", "Join", QRect(405, 16, 94, 94), QRect(314, 15, 94, 94), QRect(497, 16, 94, 94), true},
        {":/images/tools.png", "Split", QRect(681, 18, 94, 94), QRect(590, 17, 94, 94), QRect(772, 18, 94, 94), true},
        {":/images/tools.png", "Rotate", QRect(695, 225, 94, 94), QRect(602, 224, 94, 94), QRect(787, 225, 94, 94), true},
        {":/images/tools.png", "Add audio", QRect(415, 223, 94, 94), QRect(323, 222, 94, 94), QRect(508, 223, 94, 94), false},
        {":/images/converttool.png", "Convert", QRect(5, 2, 94, 94), QRect(97, 1, 94, 94), QRect(189, 2, 94, 94), true},
        {":/images/converttool.png", "Download", QRect(288, 2, 94, 94), QRect(380, 1, 94, 94), QRect(472, 2, 94, 94), true},
        {":/images/subtitle.png", "Subtitle", QRect(0, 0, 80, 80), QRect(0, 0, 80, 80), QRect(0, 0, 80, 80), true},
    };
    int i = 0;
    for (const Tile &tile : tiles) {
        MyTempButton5 *button = new MyTempButton5(this);
        button->setNormalRect(tile.normal.x(), tile.normal.y(), tile.normal.width(), tile.normal.height());
        button->setHoverRect(tile.hover.x(), tile.hover.y(), tile.hover.width(), tile.hover.height());
        button->setPressedRect(tile.normal.x(), tile.normal.y(), tile.normal.width(), tile.normal.height());
        button->setDisabledRect(tile.disabled.x(), tile.disabled.y(), tile.disabled.width(), tile.disabled.height());
        button->sharedPixmap = QPixmap(QLatin1String(tile.sprite));
        // Tiles are 106x120 and placed 118 apart from x 20, so the eighth starts at 846 and ends
        // at 952, inside the 980-wide window.
        button->setButtonGeometry(20 + i * 118, 156, 106, 120);
        button->iconLabel->setGeometry(23, 12, 60, 60);
        button->titleLabel->setGeometry(0, 80, 106, 20);
        button->titleLabel->setAlignment(Qt::AlignCenter);
        button->titleLabel->setText(QLatin1String(tile.name));
        button->titleLabel->setStyleSheet(QStringLiteral("QLabel{font-size:13px;color:%1;background:transparent;border:none;}")
                                              .arg(colour("txtcolor_main")));
        // setContent gets the tile's enabled flag, and Add audio is the only tile given false.
        button->setContent(tile.enabled);
        // A tile shows its resting look once the mouse has left it.
        QEvent leave(QEvent::Leave);
        // The Leave goes only to enabled tiles other than the second, Join; Add audio gets none
        // either.
        if (tile.enabled && i != 1)
            QCoreApplication::sendEvent(button, &leave);
        if (i == 0)
            cutTile = button;
        ++i;
    }
}

void KitGallery::buildList()
{
    // Ten row widgets serve 200 values. The list holds pointers to the values, and on
    // loadDataSingal the lambda fills a row from the int its dataPtr points at, so rows are
    // refilled as the list scrolls.
    list = new MyTableListWidget(this);
    list->setGeometry(20, 296, 600, 320);
    // A row height of 60 matches GalleryRow's layout, whose bottom line sits at y 59.
    list->rowHeight = 60;
    connect(list, &MyTableListWidget::loadDataSingal, this, [](MyTableItemWidget *row) {
        // The casts hold because every row added below is a GalleryRow and every pointer appended
        // points into rowValues.
        static_cast<GalleryRow *>(row)->fill(*static_cast<int *>(row->dataPtr));
    });
    for (int k = 0; k < 10; ++k) {
        GalleryRow *row = new GalleryRow(list->contentWidget);
        row->setGeometry(0, 0, 580, 60);
        list->addItemWidget(row);
    }
    // Skin and layout are applied once the rows exist and before any data is appended.
    list->reLoadSkin();
    list->updateLayout();
    // rowValues is filled completely before any address is taken, because appending to a QList can
    // move its storage and leave earlier pointers dangling.
    for (int k = 0; k < 200; ++k)
        rowValues.append(k);
    for (int &value : rowValues)
        list->appendData(&value);

    // Empty-state pictures and a line of text sit at fixed positions to the right of the list.
    QLabel *empty = new QLabel(this);
    empty->setGeometry(660, 310, 140, 108);
    setPixmapBackground(empty, QPixmap(QStringLiteral(":/images/pc.png")), empty);
    empty->setAutoFillBackground(true);
    QLabel *files = new QLabel(this);
    files->setGeometry(810, 310, 140, 108);
    setPixmapBackground(files, QPixmap(QStringLiteral(":/images/file1.png")), files);
    files->setAutoFillBackground(true);
    MyLabel *link = new MyLabel(this);
    link->setText(QStringLiteral("No downloads yet - paste a link to start"));
    link->setGeometry(660, 430, 300, 20);
    link->setStyleSheet(QStringLiteral("QLabel{font-size:12px;color:%1;}").arg(colour("txtcolor_main2")));
}
