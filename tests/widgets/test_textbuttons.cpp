/*
 * Exercises the small clickable widgets: MyLabel's click on release, MyTempButton2's swap between
 * its normal, hover and disabled style sheets, MyTempButton5's sprite rectangles and hover frame,
 * and NoFocusFrameDelegate's removal of the focus state when it paints list items. Most tests send
 * events straight to widgets that are never shown. Only the click test on MyTempButton2 shows a
 * window and waits for it to be exposed. centreColour tells which sprite rectangle was drawn by
 * reading a widget's middle pixel, and FocusRecordingStyle notes whether any list item was asked
 * to draw with focus.
 */
#include "tests/support/widgettestmain.h"
#include "widgets/skincolormanager.h"
#include "widgets/mylabel.h"
#include "widgets/mytempbutton2.h"
#include "widgets/mytempbutton5.h"
#include "widgets/nofocusframedelegate.h"

#include <QListWidget>
#include <QPainter>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>

namespace {

// Sends a bare event of the given type synchronously; this is enough for the Enter and Leave
// handlers, which need no position.
void sendEvent(QWidget *widget, QEvent::Type type)
{
    QEvent event(type);
    QCoreApplication::sendEvent(widget, &event);
}

QColor centreColour(QWidget *widget)
{
    // grab renders the widget off screen even if it was never shown. The middle pixel stays clear
    // of any edge frame.
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Records whether an item was asked to draw with keyboard focus.
class FocusRecordingStyle : public QProxyStyle
{
public:
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        // Only item-view items count. Once the flag is set it stays set, so a later paint without
        // focus cannot clear it.
        if (element == CE_ItemViewItem)
            focusSeen = focusSeen || option->state.testFlag(State_HasFocus);
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    // mutable because drawControl is const.
    mutable bool focusSeen = false;
};

} // namespace

class TestTextButtons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void myLabelClicksOnRelease();
    void tempButton2SwapsStyleSheets();
    void tempButton2WithoutDisabledSheetKeepsItsSheet();
    void disabledTempButton2EmitsNothing();
    void tempButton5PaintsItsRectangles();
    void tempButton5FrameFollowsTheMouse();
    void tempButton5IgnoresItsFlagForClicks();
    void delegateDropsTheFocusFrame();

private:
    // XDG_CONFIG_HOME points here for the whole run, so any settings written by the widgets or
    // SkinColorManager stay out of the user's own folder.
    QTemporaryDir configHome;
};

void TestTextButtons::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
}

void TestTextButtons::myLabelClicksOnRelease()
{
    MyLabel label(nullptr);
    label.resize(40, 20);
    QSignalSpy clicked(&label, SIGNAL(clicked()));
    // The press alone emits nothing. The release emits clicked even with a different button, so
    // the label does not compare buttons.
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseRelease(&label, Qt::RightButton);
    QCOMPARE(clicked.count(), 1);
}

void TestTextButtons::tempButton2SwapsStyleSheets()
{
    MyTempButton2 button(nullptr);
    // The constructor gives the button a box frame.
    QCOMPARE(button.frameShape(), QFrame::Box);
    button.normalStyleSheet = "QLabel{color:#000001;}";
    button.hoverStyleSheet = "QLabel{color:#000002;}";
    button.disabledStyleSheet = "QLabel{color:#000003;}";
    // setButtonEnabled(true) applies normalStyleSheet at once, so the three sheets must be
    // assigned before it.
    button.setButtonEnabled(true);
    QCOMPARE(button.styleSheet(), button.normalStyleSheet);

    sendEvent(&button, QEvent::Enter);
    QCOMPARE(button.styleSheet(), button.hoverStyleSheet);
    sendEvent(&button, QEvent::Leave);
    QCOMPARE(button.styleSheet(), button.normalStyleSheet);

    button.setButtonEnabled(false);
    QCOMPARE(button.styleSheet(), button.disabledStyleSheet);
    // While the button is disabled, hovering leaves the disabled sheet in place.
    sendEvent(&button, QEvent::Enter);
    QCOMPARE(button.styleSheet(), button.disabledStyleSheet);
}

void TestTextButtons::tempButton2WithoutDisabledSheetKeepsItsSheet()
{
    MyTempButton2 button(nullptr);
    button.setStyleSheet("QLabel{color:red;}");
    button.normalStyleSheet = "QLabel{color:blue;}";
    // With no disabledStyleSheet set, disabling keeps whatever sheet was already there rather than
    // normalStyleSheet. The widget and buttonEnabled both become false.
    button.setButtonEnabled(false);
    QVERIFY(!button.isEnabled());
    QVERIFY(!button.buttonEnabled);
    QCOMPARE(button.styleSheet(), QString("QLabel{color:red;}"));
}

void TestTextButtons::disabledTempButton2EmitsNothing()
{
    QWidget window;
    MyTempButton2 *button = new MyTempButton2(&window);
    button->setGeometry(0, 0, 120, 35);
    window.resize(200, 100);
    window.show();
    // A real mouse click needs a shown, exposed window, unlike the events sent directly elsewhere.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicked(button, SIGNAL(clicked()));

    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // After disabling, a click emits nothing, so the count stays at the one from before.
    button->setButtonEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void TestTextButtons::tempButton5PaintsItsRectangles()
{
    // A 40x10 sprite of four 10-pixel squares, red, green, blue and yellow from left to right, so
    // each rectangle set below picks out one colour.
    QPixmap sprite(40, 10);
    QPainter painter(&sprite);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 10, 0, 10, 10, colours[i]);
    painter.end();

    MyTempButton5 tile(nullptr);
    tile.setNormalRect(0, 0, 10, 10);
    tile.setHoverRect(10, 0, 10, 10);
    tile.setPressedRect(20, 0, 10, 10);
    tile.setDisabledRect(30, 0, 10, 10);
    tile.sharedPixmap = sprite;
    tile.setButtonGeometry(0, 0, 150, 150);
    // iconLabel is placed after setButtonGeometry and is where the chosen rectangle is drawn.
    tile.iconLabel->setGeometry(40, 20, 60, 60);

    // setContent(true) shows the hover rectangle, green, at once. Leave returns it to normal red,
    // a press shows pressed blue, and the release goes back to hover green.
    tile.setContent(true);
    QCOMPARE(centreColour(tile.iconLabel), QColor(Qt::green));
    sendEvent(&tile, QEvent::Leave);
    QCOMPARE(centreColour(tile.iconLabel), QColor(Qt::red));
    QTest::mousePress(&tile, Qt::LeftButton);
    QCOMPARE(centreColour(tile.iconLabel), QColor(Qt::blue));
    QTest::mouseRelease(&tile, Qt::LeftButton);
    QCOMPARE(centreColour(tile.iconLabel), QColor(Qt::green));

    // setContent(false) shows the disabled rectangle but leaves the widget itself enabled.
    tile.setContent(false);
    QCOMPARE(centreColour(tile.iconLabel), QColor(Qt::yellow));
    QVERIFY(tile.isEnabled());
}

void TestTextButtons::tempButton5FrameFollowsTheMouse()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    MyTempButton5 tile(nullptr);
    tile.setButtonGeometry(5, 6, 150, 140);
    // frameWidget fills the tile from the tile's own origin, so the 5,6 offset does not apply
    // inside it.
    QCOMPARE(tile.frameWidget->geometry(), QRect(0, 0, 150, 140));
    // The resting frame takes linecolor and rightbgcolor from the shared skin. Enter swaps in
    // linecolor_select and tookit_movecolor, and Leave restores the resting frame.
    const QString resting = QString("QWidget{border: 1px solid %1; border-radius: 5px;background-color:%2;}")
                                .arg(skin->getColor("linecolor"), skin->getColor("rightbgcolor"));
    QCOMPARE(tile.frameWidget->styleSheet(), resting);
    sendEvent(&tile, QEvent::Enter);
    QCOMPARE(tile.frameWidget->styleSheet(),
             QString("QWidget{border: 1px solid %1; border-radius: 5px;background-color:%2;}")
                 .arg(skin->getColor("linecolor_select"), skin->getColor("tookit_movecolor")));
    sendEvent(&tile, QEvent::Leave);
    QCOMPARE(tile.frameWidget->styleSheet(), resting);
}

void TestTextButtons::tempButton5IgnoresItsFlagForClicks()
{
    MyTempButton5 tile(nullptr);
    tile.setButtonGeometry(0, 0, 100, 100);
    tile.setContent(false);
    QSignalSpy clicked(&tile, SIGNAL(clicked()));
    // Clicks still emit after setContent(false): buttonEnabled is false, but clicking does not
    // consult it.
    QTest::mouseClick(&tile, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!tile.buttonEnabled);
}

void TestTextButtons::delegateDropsTheFocusFrame()
{
    // Runs once without the delegate and once with it; only the plain pass should let the focus
    // state reach the style.
    for (bool withDelegate : {false, true}) {
        FocusRecordingStyle style;
        QListWidget list;
        // style is declared before list, so it is destroyed after the list. QWidget::setStyle does
        // not take ownership of the style.
        list.setStyle(&style);
        list.addItems({"Auto", "English"});
        if (withDelegate)
            list.setItemDelegate(new NoFocusFrameDelegate(&list));
        list.resize(200, 100);
        list.setCurrentRow(0);

        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.widget = &list;
        option.rect = QRect(0, 0, 200, 20);
        // The option asks for both focus and selection. With the delegate installed, the style
        // must still never see focus.
        option.state |= QStyle::State_HasFocus | QStyle::State_Selected;
        QImage canvas(200, 20, QImage::Format_ARGB32);
        QPainter painter(&canvas);
        // Paints through whichever delegate the list now has, straight onto an image, so the list
        // never needs to be shown.
        list.itemDelegate()->paint(&painter, option, list.model()->index(0, 0));
        QCOMPARE(style.focusSeen, !withDelegate);
    }
}

POMAREL_TEST_MAIN(TestTextButtons)
#include "test_textbuttons.moc"
