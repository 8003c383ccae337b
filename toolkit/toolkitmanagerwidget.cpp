/*
 * Builds the tool tiles and pages, sends each tile's click to its page through openTool, and
 * passes layout, text, skin, reset and close calls on to the placed pages. Pages sit in m_pages by
 * ToolIndex, and toolPages() skips empty slots, so each pass visits only placed pages, in page
 * order. Tile texts and sprites come from two tables read by position. The text table follows
 * tilesInTextOrder(), while reLoadSkin() lists add audio before convert to match the sprite table,
 * so a tile moved in one list must move in its table too.
 */
#include "toolkit/toolkitmanagerwidget.h"

#include "widgets/skincolormanager.h"
#include "toolkit/toolhost.h"
#include "toolkit/toolpagelook.h"
#include "toolkit/videoaddaudiowidget.h"
#include "toolkit/videoaddsubtitlewidget.h"
#include "toolkit/videoconverterwidget.h"
#include "toolkit/videocutterwidget.h"
#include "toolkit/videojionerwidget.h"
#include "toolkit/videorotatewidget.h"
#include "toolkit/videospliterwidget.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"

#include <QLabel>

namespace {
// Untranslated source strings: QT_TRANSLATE_NOOP only marks them for extraction, and reLoadText()
// translates them with tr on each call, so a language change shows at the next reload.
struct TileText
{
    const char *title;
    const char *description;
};

// In the order of tilesInTextOrder().
const TileText kTileTexts[] = {
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Cutter"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Cut a video from the input video.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Joiner"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Connect multiple videos into one video.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Spliter"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Divide the video into multiple segments.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Rotater"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Rotate the angle of the video.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Format Converter"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Converting the format of video files.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Add Audio"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Add audio to the video files.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Downloader"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Download videos from multiple online video sites.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Add Subtitle"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Add subtitle to the video files.")},
    {QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Video Wallpaper"),
     QT_TRANSLATE_NOOP("ToolKitManagerWidget", "Set a video as your desktop background.")},
};

// Where one tile's picture lies in its image for each state, as x, y, width and height.
struct TileSprite
{
    // A Qt resource path; consecutive tiles with the same path share one loaded pixmap.
    const char *image;
    QRect normal;
    QRect hover;
    QRect pressed;
    QRect disabled;
};

// In the order cut, join, split, rotate, add audio, convert, download, add
// subtitle, wallpaper.
const TileSprite kTileSprites[] = {
    {":/images/tools.png", {116, 11, 95, 95}, {22, 10, 95, 95}, {116, 11, 95, 95}, {208, 11, 95, 95}},
    {":/images/tools.png", {405, 16, 94, 94}, {314, 15, 94, 94}, {405, 16, 94, 94}, {497, 16, 94, 94}},
    {":/images/tools.png", {681, 18, 94, 94}, {590, 17, 94, 94}, {681, 18, 94, 94}, {772, 18, 94, 94}},
    {":/images/tools.png", {695, 225, 94, 94}, {602, 224, 94, 94}, {695, 225, 94, 94}, {787, 225, 94, 94}},
    {":/images/tools.png", {415, 223, 94, 94}, {323, 222, 94, 94}, {508, 223, 94, 94}, {508, 223, 94, 94}},
    {":/images/converttool.png", {5, 2, 94, 94}, {97, 1, 94, 94}, {5, 2, 94, 94}, {189, 2, 94, 94}},
    {":/images/converttool.png", {288, 2, 94, 94}, {380, 1, 94, 94}, {288, 2, 94, 94}, {472, 2, 94, 94}},
    {":/images/subtitle.png", {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}},
    {":/images/subtitle.png", {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}, {0, 0, 80, 80}},
};

// Gives the tile the four state rectangles and the image they are cut from. The same QPixmap is
// handed to every tile of one image, and QPixmap shares its data rather than copying it.
void setSprite(MyTempButton5 *tile, const TileSprite &sprite, const QPixmap &image)
{
    const QRect &n = sprite.normal;
    const QRect &h = sprite.hover;
    const QRect &p = sprite.pressed;
    const QRect &d = sprite.disabled;
    tile->setNormalRect(n.x(), n.y(), n.width(), n.height());
    tile->setHoverRect(h.x(), h.y(), h.width(), h.height());
    tile->setPressedRect(p.x(), p.y(), p.width(), p.height());
    tile->setDisabledRect(d.x(), d.y(), d.width(), d.height());
    tile->sharedPixmap = image;
}

// m is the margin, t the icon's top and a the icon's side. For example, m 5, t 10 and a 30 on a
// 200 by 80 tile put the icon at (5, 10), the title at (40, 5) 155 wide and 30 high, and the
// description at (40, 35) 155 wide and 35 high.
void placeTileLabels(MyTempButton5 *tile, int m, int t, int a)
{
    const int w = tile->width();
    const int h = tile->height();
    tile->iconLabel->setGeometry(m, t, a, a);
    tile->titleLabel->setGeometry(2 * m + a, m, w - a - 3 * m, a);
    tile->textLabel2->setGeometry(2 * m + a, m + a, w - a - 3 * m, h - a - 3 * m);
    tile->titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tile->textLabel2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}
}

ToolKitManagerWidget::ToolKitManagerWidget(QWidget *parent)
    : QWidget(parent)
    , toolsGrid(new QWidget(this))
{
    // Tiles are children of toolsGrid; the pages and back button, made later as children of this
    // widget, are stacked above the grid.
    cutterButton = new MyTempButton5(toolsGrid);
    joinerButton = new MyTempButton5(toolsGrid);
    spliteButton = new MyTempButton5(toolsGrid);
    rotateButton = new MyTempButton5(toolsGrid);
    covertButton = new MyTempButton5(toolsGrid);
    musicsButton = new MyTempButton5(toolsGrid);
    downloadButton = new MyTempButton5(toolsGrid);
    addsubtitleButton = new MyTempButton5(toolsGrid);
    wallpaperButton = new MyTempButton5(toolsGrid);
    // String-based connections are checked only at run time, so a renamed slot fails there with
    // just a warning.
    connect(cutterButton, SIGNAL(clicked()), this, SLOT(cutterButton_slots()));
    connect(joinerButton, SIGNAL(clicked()), this, SLOT(joinerButton_slots()));
    connect(spliteButton, SIGNAL(clicked()), this, SLOT(spliteButton_slots()));
    connect(rotateButton, SIGNAL(clicked()), this, SLOT(rotateButton_slots()));
    connect(musicsButton, SIGNAL(clicked()), this, SLOT(musicsButton_slots()));
    connect(covertButton, SIGNAL(clicked()), this, SLOT(covertButton_slots()));
    connect(downloadButton, SIGNAL(clicked()), this, SLOT(downloadButton_slots()));
    connect(addsubtitleButton, SIGNAL(clicked()), this, SLOT(addsubtitleButton_slots()));
    connect(wallpaperButton, SIGNAL(clicked()), this, SLOT(wallpaperButton_slots()));

    // placePage stores each page in its ToolIndex slot; a tool left out here keeps a null slot,
    // which openTool and toolPages() skip.
    converterWidget = placePage(ConvertTool, new VideoConverterWidget(this));
    rotateWidget = placePage(RotateTool, new VideoRotateWidget(this));
    spliterWidget = placePage(SplitTool, new VideoSpliterWidget(this));
    jionerWidget = placePage(JoinTool, new VideoJionerWidget(this));
    cutterWidget = placePage(CutTool, new VideoCutterWidget(this));
    addAudioWidget = placePage(AddAudioTool, new VideoAddAudioWidget(this));
    addSubtitleWidget = placePage(AddSubtitleTool, new VideoAddSubtitleWidget(this));

    backButton = new MyTempButton2(this);
    backButton->hide();
    connect(backButton, SIGNAL(clicked()), this, SLOT(backButton_slots()));
    // Every page starts hidden, so the grid shows first.
    for (ToolPageWidget *page : toolPages())
        page->hidePage();
}

QList<ToolPageWidget *> ToolKitManagerWidget::toolPages() const
{
    QList<ToolPageWidget *> pages;
    for (ToolPageWidget *page : m_pages) {
        if (page)
            pages.append(page);
    }
    return pages;
}

QList<MyTempButton5 *> ToolKitManagerWidget::tilesInTextOrder() const
{
    // Must list the tiles in the order of kTileTexts, which reLoadText() reads by the same index.
    return {cutterButton, joinerButton,   spliteButton,      rotateButton,   covertButton,
            musicsButton, downloadButton, addsubtitleButton, wallpaperButton};
}

void ToolKitManagerWidget::reLayout()
{
    // Every page gets its new geometry before any page relays out, so updateLayout always sees the
    // new size.
    toolsGrid->setGeometry(0, 0, width(), height());
    backButton->setGeometry(ToolPageLook::scaled(80), height() - ToolPageLook::scaled(66), ToolPageLook::scaled(90),
                            ToolPageLook::scaled(30));
    layoutToolButtons();
    for (ToolPageWidget *page : toolPages())
        page->setGeometry(0, 0, width(), height());
    for (ToolPageWidget *page : toolPages())
        page->updateLayout();
}

void ToolKitManagerWidget::layoutToolButtons()
{
    const int w = ToolPageLook::scaled(200);
    const int h = ToolPageLook::scaled(80);
    // Three tiles per row, with one gap before each tile and room for two gaps on the right. For
    // example, an unscaled width of 1000 gives gap 80 and columns 80, 360 and 640. A widget
    // narrower than three tiles gets gap 0.
    const int gap = std::max((width() - 3 * w) / 5, 0);
    const int columns[] = {gap, 2 * gap + w, 3 * gap + 2 * w};
    const int rows[] = {ToolPageLook::scaled(100), ToolPageLook::scaled(240), ToolPageLook::scaled(380)};
    const auto place = [&](MyTempButton5 *tile, int row, int column) {
        tile->setButtonGeometry(columns[column], rows[row], w, h);
    };
    // The download tile is placed and then hidden, and the convert tile takes its cell; the cell
    // at row 2, column 1 stays empty.
    place(downloadButton, 0, 0);
    downloadButton->hide();
    place(covertButton, 0, 0);
    place(joinerButton, 0, 1);
    place(addsubtitleButton, 0, 2);
    place(spliteButton, 1, 0);
    place(rotateButton, 1, 1);
    place(cutterButton, 1, 2);
    place(musicsButton, 2, 0);
    place(wallpaperButton, 2, 2);
}

void ToolKitManagerWidget::reLoadText()
{
    ToolPageLook::paintBackground(this);
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int font = ToolPageLook::scaled(12);
    // The back button's normal, hover and disabled sheets differ only in the first argument passed
    // to the skin.
    backButton->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 1, font, 600, 3, true, true, true, true);
    backButton->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 1, font, 600, 3, true, true, true, true);
    backButton->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 1, font, 600, 3, true, true, true, true);
    backButton->setAlignment(Qt::AlignCenter);
    backButton->setButtonEnabled(backButton->buttonEnabled);
    backButton->setText(tr("Back"));

    // Titles use the main text colour at 14 scaled pixels; descriptions use the second text colour
    // at 12.
    const QString titleStyle = QStringLiteral("QLabel { color: %1;font-size:%2px;}")
                                   .arg(colour("txtcolor_main"))
                                   .arg(ToolPageLook::scaled(14));
    const QString descriptionStyle = QStringLiteral("QLabel { color: %1;font-size:%2px;}")
                                         .arg(colour("txtcolor_main2"))
                                         .arg(ToolPageLook::scaled(12));
    const QList<MyTempButton5 *> tiles = tilesInTextOrder();
    // Tile i takes entry i of kTileTexts; both hold nine entries.
    for (int i = 0; i < tiles.size(); ++i) {
        tiles[i]->titleLabel->setText(tr(kTileTexts[i].title));
        tiles[i]->titleLabel->setStyleSheet(titleStyle);
        tiles[i]->textLabel2->setText(tr(kTileTexts[i].description));
        tiles[i]->textLabel2->setWordWrap(true);
        tiles[i]->textLabel2->setStyleSheet(descriptionStyle);
    }
    // Each page then takes the new style and retranslates its rows' statuses.
    for (ToolPageWidget *page : toolPages()) {
        page->updateStyle();
        page->retextRowStatuses();
    }
    // The wallpaper tile is hidden again on every text reload.
    wallpaperButton->hide();
}

void ToolKitManagerWidget::reLoadSkin()
{
    const int m = ToolPageLook::scaled(5);
    const int t = ToolPageLook::scaled(10);
    const int a = ToolPageLook::scaled(30);
    // This is not tilesInTextOrder(): add audio comes before convert here, as in kTileSprites, so
    // sprite i goes to tile i of this list.
    const QList<MyTempButton5 *> tiles = {cutterButton, joinerButton,   spliteButton,      rotateButton,   musicsButton,
                                          covertButton, downloadButton, addsubtitleButton, wallpaperButton};
    QString loadedImage;
    QPixmap image;
    for (int i = 0; i < tiles.size(); ++i) {
        const TileSprite &sprite = kTileSprites[i];
        // The image is loaded again only when the path changes, so the nine sprites need three
        // loads: one each for tools.png, converttool.png and subtitle.png.
        if (loadedImage != QLatin1String(sprite.image)) {
            loadedImage = QLatin1String(sprite.image);
            image = QPixmap(loadedImage);
        }
        setSprite(tiles[i], sprite, image);
        placeTileLabels(tiles[i], m, t, a);
        tiles[i]->setContent(tiles[i]->buttonEnabled);
    }
    for (ToolPageWidget *page : toolPages())
        page->initOptionButtons();
}

void ToolKitManagerWidget::resetAllTools()
{
    for (ToolPageWidget *page : toolPages())
        page->resetPage();
}

bool ToolKitManagerWidget::closeAllTools()
{
    // The overlay is hidden first, whether or not a page was open.
    ToolHost::instance().showLoading(false, QString());
    backButton->hide();
    bool wasOpen = false;
    for (ToolPageWidget *page : toolPages()) {
        // Only a visible page is stopped; the resetAllTools call below resets every page without
        // stopping any.
        if (!page->isVisible())
            continue;
        page->stopProcess();
        wasOpen = true;
        page->hidePage();
    }
    resetAllTools();
    return wasOpen;
}

void ToolKitManagerWidget::openTool(ToolIndex index)
{
    // Every page is reset before one opens; a tool without a placed page opens nothing and shows
    // no back button.
    resetAllTools();
    if (!m_pages[index])
        return;
    m_pages[index]->showPage();
    showBackButton();
}

void ToolKitManagerWidget::showBackButton()
{
    backButton->show();
    // Raised so the back button stays above the page just shown.
    backButton->raise();
}

void ToolKitManagerWidget::cutterButton_slots()
{
    openTool(CutTool);
}

void ToolKitManagerWidget::joinerButton_slots()
{
    openTool(JoinTool);
}

void ToolKitManagerWidget::spliteButton_slots()
{
    openTool(SplitTool);
}

void ToolKitManagerWidget::rotateButton_slots()
{
    openTool(RotateTool);
}

void ToolKitManagerWidget::musicsButton_slots()
{
    openTool(AddAudioTool);
}

void ToolKitManagerWidget::covertButton_slots()
{
    openTool(ConvertTool);
}

void ToolKitManagerWidget::downloadButton_slots()
{
    // The download tile has no page here; the host leaves for its download page, which the
    // built-in host ignores.
    resetAllTools();
    ToolHost::instance().showDownloadPage();
}

void ToolKitManagerWidget::addsubtitleButton_slots()
{
    openTool(AddSubtitleTool);
}

void ToolKitManagerWidget::wallpaperButton_slots()
{
    // The wallpaper tile has no page, so it only resets the pages and shows the back button.
    resetAllTools();
    showBackButton();
}

void ToolKitManagerWidget::backButton_slots()
{
    // closeAllTools resets the pages again after stopping and hiding the open one.
    resetAllTools();
    closeAllTools();
}
