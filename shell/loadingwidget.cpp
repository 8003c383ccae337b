/*
 * A busy overlay: a full-window widget with a centred, bordered panel holding a looping GIF and
 * one line of text. The constructor only builds the children; setLoadingGeometry sizes, places and
 * colours them and must run before the overlay is first shown. showEvent and hideEvent start and
 * stop the movie, so it plays only while the overlay is visible.
 */
#include "shell/loadingwidget.h"

#include "services/processvalues.h"
#include "widgets/skincolormanager.h"

#include <QLabel>
#include <QMovie>

LoadingWidget::LoadingWidget(QWidget *parent)
    : QWidget(parent)
    , panel(new QWidget(this))
    , panelFill(new QWidget(panel))
    , textLabel(new QLabel(panel))
    , animationLabel(new QLabel(panel))
    , movie(new QMovie(QStringLiteral(":/images/small_loadimg2.gif")))
{
    animationLabel->setMovie(movie);
}

LoadingWidget::~LoadingWidget()
{
    delete movie;
}

void LoadingWidget::setLoadingGeometry(int x, int y, int w, int h)
{
    const float s = uiScaleFactor;
    setGeometry(x, y, w, h);

    const int panelWidth = int(200 * s);
    const int panelHeight = int(160 * s);
    // For example, with w = 800, h = 600 and s = 1, the 200×160 panel sits at (300, 220).
    panel->setGeometry((w - panelWidth) / 2, (h - panelHeight) / 2, panelWidth, panelHeight);
    panelFill->setGeometry(0, 0, panelWidth, panelHeight);

    const int a = int(20 * s);
    // The 20-unit animation square is centred horizontally and raised one square above the panel's
    // middle, and the text follows 10 units below it. With s = 1 that puts the animation at (90,
    // 50) and the text at y = 80, 180 wide.
    animationLabel->setGeometry((panelWidth - a) / 2, (panelHeight - a) / 2 - a, a, a);
    textLabel->setGeometry(int(10 * s), animationLabel->y() + a + int(10 * s), panelWidth - int(20 * s), int(20 * s));

    const SkinColorManager *skin = SkinColorManager::getInstance();
    panelFill->setStyleSheet(QStringLiteral("QWidget{border: 2px solid %1; background-color:%2;}")
                                 .arg(skin->getColor(QStringLiteral("linecolor")),
                                      skin->getColor(QStringLiteral("rightbgcolor"))));
    // This must follow the label's setGeometry so that the frames are scaled to the final square.
    movie->setScaledSize(animationLabel->size());
    textLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;}")
                                 .arg(int(12 * s))
                                 .arg(skin->getColor(QStringLiteral("txtcolor_main2"))));
    textLabel->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void LoadingWidget::showEvent(QShowEvent *event)
{
    movie->start();
    QWidget::showEvent(event);
}

void LoadingWidget::hideEvent(QHideEvent *event)
{
    movie->stop();
    QWidget::hideEvent(event);
}
