/*
 * Checks MyPushButton's looks, child labels and signals. Each test builds a button with no parent
 * and configures it through shared sprite rectangles, image files or a button type that creates
 * child labels. It then drives the button with synthetic enter/leave events and QTest mouse
 * clicks, and samples rendered pixels via grab(). The four-cell sprite gives each look a distinct
 * colour, so a single pixel shows which rectangle was drawn. SignalSpies watches all four button
 * signals so a test can assert that exactly one, or none, fired.
 */
#include "services/processvalues.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mylabel.h"
#include "widgets/mypushbutton.h"

#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// A sprite of four 10x10 cells: red, green, blue, yellow from the left.
const QColor kCellColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

// Cells sit at x 0, 10, 20 and 30, matching the rectangles the tests pass to setNormalRect,
// setHoverRect, setPressedRect and setDisabledRect, so cell k is drawn in kCellColours[k].
QPixmap makeSprite()
{
    // A fresh QPixmap has undefined contents; the loop covers all 40x10 pixels because the four
    // 10-wide cells span the full width.
    QPixmap sprite(40, 10);
    QPainter painter(&sprite);
    for (int i = 0; i < 4; ++i)
        painter.fillRect(i * 10, 0, 10, 10, kCellColours[i]);
    return sprite;
}

// grab() renders off-screen, so this works on buttons that were never shown; for a 20x20 button it
// samples pixel (10,10).
QColor centreColour(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor colourAt(QWidget *widget, int x, int y)
{
    return widget->grab().toImage().pixelColor(x, y);
}

// Enter and Leave are delivered directly with sendEvent, so hover changes need neither a real
// pointer nor a shown window.
void sendEnter(QWidget *widget)
{
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(widget, &enter);
}

void sendLeave(QWidget *widget)
{
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &leave);
}

// Each value maps to one interaction in perform; data rows list them so a test can replay a
// sequence.
enum Step { Enter, Press, Release, Leave };

void perform(QWidget *widget, Step step)
{
    switch (step) {
    case Enter:
        sendEnter(widget);
        break;
    case Press:
        // With no position given QTest presses at the widget's centre.
        QTest::mousePress(widget, Qt::LeftButton);
        break;
    case Release:
        QTest::mouseRelease(widget, Qt::LeftButton);
        break;
    case Leave:
        sendLeave(widget);
        break;
    }
}

// Spies on all four button signals at once; total() lets a test catch a step that emits an extra
// signal besides the expected one.
struct SignalSpies
{
    explicit SignalSpies(MyPushButton *button)
        : clicked(button, SIGNAL(clicked()))
        , pressed(button, SIGNAL(Pressclicked()))
        , entered(button, SIGNAL(enterButton()))
        , left(button, SIGNAL(leaveButton()))
    {
    }
    int total() const { return clicked.count() + pressed.count() + entered.count() + left.count(); }
    QSignalSpy clicked;
    QSignalSpy pressed;
    QSignalSpy entered;
    QSignalSpy left;
};

} // namespace

// Registers Step as a metatype so it can be a QTest data column and be held in QList<Step> rows.
Q_DECLARE_METATYPE(Step)

class TestMyPushButton : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void colourLooksFollowTheMouse_data();
    void colourLooksFollowTheMouse();
    void spriteCellsFollowTheMouse_data();
    void spriteCellsFollowTheMouse();
    void disabledButtonIsInert();
    void unsetRectangleShowsWholeImage();
    void imageModeNeedsSharedPixmapOrHoverImage();
    void setImagesTakesWholeFilesAsRectangles();
    void iconChildCarriesTheLook();
    void childLayoutsByType_data();
    void childLayoutsByType();
    void setButtonTextTargetsTextLabel();
    void unknownTypeIsKept();
    void typeSixForwardsTextLabelClicks();
    void enabledStyleSheetsGoToChildren();

private:
    // Holds the image files written by the setImages tests; the directory and its files are
    // removed when the test object is destroyed.
    QTemporaryDir files;
};

void TestMyPushButton::init()
{
    // uiScaleFactor is global state read by the button; childLayoutsByType sets it to 1.5, so each
    // test starts again from 1.0.
    uiScaleFactor = 1.0f;
}

void TestMyPushButton::colourLooksFollowTheMouse_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QColor>("expected");
    QTest::addColumn<QByteArray>("signal");
    // The signal column holds the signature produced by SIGNAL, which QSignalSpy takes directly as
    // a const char*.
    QTest::newRow("enter: light grey") << Enter << QColor(Qt::lightGray) << QByteArray(SIGNAL(enterButton()));
    QTest::newRow("press: dark grey") << Press << QColor(Qt::darkGray) << QByteArray(SIGNAL(Pressclicked()));
    // The test expects a release with no prior press or hover to still emit clicked, and the look
    // to return to plain grey rather than the light hover grey.
    QTest::newRow("release: grey, not hover") << Release << QColor(Qt::gray) << QByteArray(SIGNAL(clicked()));
    QTest::newRow("leave: grey") << Leave << QColor(Qt::gray) << QByteArray(SIGNAL(leaveButton()));
}

void TestMyPushButton::colourLooksFollowTheMouse()
{
    QFETCH(Step, step);
    QFETCH(QColor, expected);
    QFETCH(QByteArray, signal);
    MyPushButton button(nullptr);
    button.setButtonGeometry(0, 0, 20, 20);
    // With no images configured the button paints flat grey; each row checks the single change one
    // step makes from that rest state.
    QCOMPARE(centreColour(&button), QColor(Qt::gray));
    QSignalSpy spy(&button, signal.constData());
    SignalSpies all(&button);

    perform(&button, step);
    QCOMPARE(centreColour(&button), expected);
    QCOMPARE(spy.count(), 1);
    // Exactly one of the four signals may fire, so a press that also emitted enterButton would
    // fail here.
    QCOMPARE(all.total(), 1);
}

void TestMyPushButton::spriteCellsFollowTheMouse_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("at rest: normal cell") << QList<Step>{} << QColor(Qt::red);
    QTest::newRow("hover cell") << QList<Step>{Enter} << QColor(Qt::green);
    // Press after Enter must show the pressed cell, not hover; release and leave both fall back to
    // the normal cell rather than hover.
    QTest::newRow("pressed cell") << QList<Step>{Enter, Press} << QColor(Qt::blue);
    QTest::newRow("release shows normal") << QList<Step>{Enter, Press, Release} << QColor(Qt::red);
    QTest::newRow("leave shows normal") << QList<Step>{Enter, Leave} << QColor(Qt::red);
}

void TestMyPushButton::spriteCellsFollowTheMouse()
{
    QFETCH(QList<Step>, steps);
    QFETCH(QColor, expected);
    MyPushButton button(nullptr);
    button.setNormalRect(0, 0, 10, 10);
    button.setHoverRect(10, 0, 10, 10);
    button.setPressedRect(20, 0, 10, 10);
    button.setDisabledRect(30, 0, 10, 10);
    button.sharedPixmap = makeSprite();
    // useSharedPixmap must be set for the rectangles to select from sharedPixmap.
    button.useSharedPixmap = true;
    button.setButtonType(3);
    // At 26x26 the sampled centre is (13,13); its colour must come from whichever cell the current
    // look selects.
    button.setButtonGeometry(0, 0, 26, 26);
    for (Step step : steps)
        perform(&button, step);
    QCOMPARE(centreColour(&button), expected);
}

void TestMyPushButton::disabledButtonIsInert()
{
    MyPushButton button(nullptr);
    button.setDisabledRect(30, 0, 10, 10);
    button.setNormalRect(0, 0, 10, 10);
    button.setHoverRect(10, 0, 10, 10);
    button.sharedPixmap = makeSprite();
    button.useSharedPixmap = true;
    button.setButtonGeometry(0, 0, 20, 20);
    // Disabling shows the disabled cell (yellow) even though normal and hover rectangles are set;
    // the order of the rect setters does not matter.
    button.setButtonEnabled(false);
    QCOMPARE(centreColour(&button), QColor(Qt::yellow));
    QVERIFY(!button.isEnabled());

    SignalSpies spies(&button);
    // While disabled every interaction is ignored: the look stays yellow and none of the four
    // signals fire.
    for (Step step : {Enter, Press, Release, Leave}) {
        perform(&button, step);
        QCOMPARE(centreColour(&button), QColor(Qt::yellow));
    }
    QCOMPARE(spies.total(), 0);

    button.setButtonEnabled(true);
    // Re-enabling returns straight to the normal cell; the spies were attached before the disabled
    // steps, so the clicked count of 1 below also shows nothing leaked earlier.
    QCOMPARE(centreColour(&button), QColor(Qt::red));
    perform(&button, Press);
    perform(&button, Release);
    QCOMPARE(spies.clicked.count(), 1);
}

void TestMyPushButton::unsetRectangleShowsWholeImage()
{
    MyPushButton button(nullptr);
    button.sharedPixmap = makeSprite();
    button.useSharedPixmap = true;
    // With no rectangle set the whole 40x10 sprite is stretched over 80x20, a factor of 2: x 5
    // maps to sprite x 2.5 (red cell) and x 75 to 37.5 (yellow cell).
    button.setButtonGeometry(0, 0, 80, 20);
    QCOMPARE(colourAt(&button, 5, 10), QColor(Qt::red));
    QCOMPARE(colourAt(&button, 75, 10), QColor(Qt::yellow));
}

void TestMyPushButton::imageModeNeedsSharedPixmapOrHoverImage()
{
    const QString normal = files.filePath("normal.png");
    QPixmap red(8, 8);
    red.fill(Qt::red);
    QVERIFY(red.save(normal));

    MyPushButton withoutHover(nullptr);
    withoutHover.setGeometry(0, 0, 20, 20);
    // An empty hover path keeps the button out of image mode, so it still paints flat grey despite
    // three valid files.
    withoutHover.setImages(normal, QString(), normal, normal);
    QCOMPARE(centreColour(&withoutHover), QColor(Qt::gray));

    MyPushButton shared(nullptr);
    shared.sharedPixmap = makeSprite();
    shared.useSharedPixmap = true;
    // A shared pixmap enables image mode on its own, even with hoverImage empty; x 20 to 30 of the
    // sprite is the blue cell.
    shared.setNormalRect(20, 0, 10, 10);
    shared.setButtonGeometry(0, 0, 20, 20);
    QVERIFY(shared.hoverImage.isEmpty());
    QCOMPARE(centreColour(&shared), QColor(Qt::blue));
}

void TestMyPushButton::setImagesTakesWholeFilesAsRectangles()
{
    const QString normal = files.filePath("n.png");
    const QString hover = files.filePath("h.png");
    QPixmap green(12, 6);
    green.fill(Qt::green);
    QVERIFY(green.save(normal));
    QPixmap blue(4, 4);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(hover));

    MyPushButton button(nullptr);
    // Set beforehand to show that setImages switches it off.
    button.useSharedPixmap = true;
    button.setGeometry(0, 0, 20, 20);
    // Pressed is passed empty and disabled names a file that does not exist, so both rectangles
    // end up empty.
    button.setImages(normal, hover, QString(), files.filePath("missing.png"));
    QVERIFY(!button.useSharedPixmap);
    // Each rectangle is the full size of its file, so the 12x6 image gives (0,0,12,6).
    QCOMPARE(button.normalRect, QRect(0, 0, 12, 6));
    QCOMPARE(button.hoverRect, QRect(0, 0, 4, 4));
    QCOMPARE(button.pressedRect, QRect());
    QCOMPARE(button.disabledRect, QRect(0, 0, 0, 0));
    QCOMPARE(centreColour(&button), QColor(Qt::green));
    sendEnter(&button);
    QCOMPARE(centreColour(&button), QColor(Qt::blue));

    // Files are read on every change of look.
    QPixmap yellow(12, 6);
    yellow.fill(Qt::yellow);
    QVERIFY(yellow.save(normal));
    // Leave switches back to the normal look, which rereads n.png and so shows yellow instead of
    // the earlier green.
    sendLeave(&button);
    QCOMPARE(centreColour(&button), QColor(Qt::yellow));
}

void TestMyPushButton::iconChildCarriesTheLook()
{
    MyPushButton button(nullptr);
    button.sharedPixmap = makeSprite();
    button.useSharedPixmap = true;
    button.setNormalRect(0, 0, 10, 10);
    button.setHoverRect(10, 0, 10, 10);
    button.setGeometry(0, 0, 100, 20);
    // Type 7 creates both iconLabel and textLabel; the check guards the dereferences that follow.
    button.setButtonType(7);
    QVERIFY(button.iconLabel && button.textLabel);
    button.iconLabel->setGeometry(2, 2, 16, 16);
    button.textLabel->setGeometry(20, 0, 80, 20);
    button.textLabel->setText("MP4");
    // The labels were resized by hand, so updatePixmap redraws the look into the resized icon
    // label.
    button.updatePixmap();
    // With an icon child the look is painted into iconLabel, which fills its own background, while
    // the button itself does not fill.
    QVERIFY(!button.autoFillBackground());
    QVERIFY(button.iconLabel->autoFillBackground());
    QCOMPARE(centreColour(button.iconLabel), QColor(Qt::red));
    sendEnter(&button);
    QCOMPARE(centreColour(button.iconLabel), QColor(Qt::green));
}

void TestMyPushButton::childLayoutsByType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QRect>("text");
    // Type 2 puts text on the left and icon on the right: at 100 wide that is 75 and 25; at 10
    // wide the test expects 8 and 2.
    QTest::newRow("type 2, 10 wide") << 2 << 1.0f << QSize(10, 30) << QRect(8, 0, 2, 30) << QRect(0, 0, 8, 30);
    QTest::newRow("type 2, 100 wide") << 2 << 1.0f << QSize(100, 40) << QRect(75, 0, 25, 40) << QRect(0, 0, 75, 40);
    // Type 5 stacks the icon over a text strip; at scale 1.5 the strip stays 20 high, so the icon
    // takes 120 - 20 = 100.
    QTest::newRow("type 5, strip stays 20 at scale 1.5")
        << 5 << 1.5f << QSize(90, 120) << QRect(0, 0, 90, 100) << QRect(0, 100, 90, 20);
}

void TestMyPushButton::childLayoutsByType()
{
    QFETCH(int, type);
    QFETCH(float, scale);
    QFETCH(QSize, size);
    QFETCH(QRect, icon);
    QFETCH(QRect, text);
    // Set before the button is constructed and typed so its layout reads this value; init restores
    // 1.0 for the next test.
    uiScaleFactor = scale;
    MyPushButton button(nullptr);
    button.setButtonType(type);
    button.setButtonGeometry(0, 0, size.width(), size.height());
    QCOMPARE(button.buttonType, type);
    QCOMPARE(button.iconLabel->geometry(), icon);
    QCOMPARE(button.textLabel->geometry(), text);
}

void TestMyPushButton::setButtonTextTargetsTextLabel()
{
    MyPushButton plain(nullptr);
    plain.setButtonType(3);
    plain.buttonText = "kept";
    // Type 3 has no text label, so setButtonText sets the QPushButton's own text and leaves
    // buttonText unchanged.
    plain.setButtonText("Open");
    QCOMPARE(plain.text(), QString("Open"));
    QCOMPARE(plain.buttonText, QString("kept"));

    MyPushButton withText(nullptr);
    withText.setButtonType(5);
    // Type 5 has a text label: the text goes there and into buttonText, top-centre aligned, and
    // the button's own text stays empty.
    withText.setButtonText("Open");
    QCOMPARE(withText.text(), QString());
    QCOMPARE(withText.buttonText, QString("Open"));
    QCOMPARE(withText.textLabel->text(), QString("Open"));
    QCOMPARE(withText.textLabel->alignment(), Qt::AlignHCenter | Qt::AlignTop);

    // Dropping children hides them and forgets them.
    MyLabel *oldText = withText.textLabel;
    withText.setButtonType(0);
    QVERIFY(!withText.textLabel && !withText.iconLabel);
    QVERIFY(oldText->isHidden());
    QVERIFY(!withText.autoFillBackground());
}

void TestMyPushButton::unknownTypeIsKept()
{
    MyPushButton button(nullptr);
    // An unrecognised type is still stored, geometry is applied, and no child labels are created.
    button.setButtonType(9);
    button.setButtonGeometry(1, 2, 30, 40);
    QCOMPARE(button.buttonType, 9);
    QCOMPARE(button.geometry(), QRect(1, 2, 30, 40));
    QVERIFY(!button.iconLabel && !button.textLabel);
}

void TestMyPushButton::typeSixForwardsTextLabelClicks()
{
    MyPushButton button(nullptr);
    button.setButtonType(6);
    QVERIFY(button.textLabel && !button.iconLabel);
    QSignalSpy clicked(&button, SIGNAL(clicked()));
    // Emitting the label's clicked by hand shows the forward is a signal connection from textLabel
    // to the button's clicked.
    emit button.textLabel->clicked();
    QCOMPARE(clicked.count(), 1);
    // A second type 6 keeps the label and does not connect it twice.
    MyLabel *first = button.textLabel;
    button.setButtonType(6);
    QCOMPARE(button.textLabel, first);
    emit button.textLabel->clicked();
    // A count of 2 rather than 3 after the second emit shows a single connection.
    QCOMPARE(clicked.count(), 2);
}

void TestMyPushButton::enabledStyleSheetsGoToChildren()
{
    MyPushButton button(nullptr);
    button.setGeometry(0, 0, 120, 40);
    // Type 1 creates overlayLabel but leaves it hidden until the button is enabled.
    button.setButtonType(1);
    QVERIFY(button.overlayLabel && button.overlayLabel->isHidden());
    button.enabledStyleSheet = "QLabel{color:#ffffff;}";
    button.disabledStyleSheet = "QLabel{color:#8c8c8c;}";

    // Enabling copies enabledStyleSheet to both labels, stretches overlayLabel over the whole
    // 120x40 button and shows it.
    button.setButtonEnabled(true);
    QCOMPARE(button.textLabel->styleSheet(), button.enabledStyleSheet);
    QCOMPARE(button.overlayLabel->styleSheet(), button.enabledStyleSheet);
    QCOMPARE(button.overlayLabel->geometry(), QRect(0, 0, 120, 40));
    QVERIFY(!button.overlayLabel->isHidden());

    // Disabling switches textLabel to disabledStyleSheet and clears buttonEnabled.
    button.setButtonEnabled(false);
    QCOMPARE(button.textLabel->styleSheet(), button.disabledStyleSheet);
    QVERIFY(!button.buttonEnabled);
}

POMAREL_TEST_MAIN(TestMyPushButton)
#include "test_mypushbutton.moc"
