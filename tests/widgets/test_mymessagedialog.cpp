/*
 * Tests MyMessageDialog's answers, scaled layout, single-button and text options, dragging,
 * skinned colours and message text. answerOf runs the dialog modally and performs an action from
 * inside the loop, and answers runs it over five ways of ending the dialog. init resets
 * uiScaleFactor to 1 before every slot, because layoutFollowsScale changes it and the other slots
 * compare unscaled geometry. initTestCase points XDG_CONFIG_HOME at a temporary folder before
 * loading resources.
 */
#include "resources/pomarelresources.h"
#include "services/processvalues.h"
#include "tests/support/plaintextcheck.h"
#include "tests/support/widgettestmain.h"
#include "widgets/skincolormanager.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

// Runs the dialog modally, acts on it once the loop runs, returns the answer.
bool answerOf(MyMessageDialog &dialog, const std::function<void(MyMessageDialog &)> &act)
{
    // The action is queued on a zero timer, which can only fire once exec below has started its
    // loop; act is copied into the lambda, so it outlives the caller's argument.
    QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
    // A dialog that fails to close must not hang the test.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &dialog, &QDialog::hide);
    guard.start(20000);
    dialog.exec();
    // okClicked is read after exec returns; in the cases below only the OK click makes it true.
    return dialog.okClicked;
}

void sendMouse(QWidget *widget, QEvent::Type type, QPointF local)
{
    // The buttons state is LeftButton on press and move and none on release, as in a real
    // left-button drag; toPoint rounds, so 20.5, 200.4 becomes 21, 200 for the global position.
    QMouseEvent event(type, local, widget->mapToGlobal(local.toPoint()), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

using Action = std::function<void(MyMessageDialog &)>;
// Registering the std::function type lets QTest data columns carry actions.
Q_DECLARE_METATYPE(Action)

class TestMyMessageDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void answers_data();
    void answers();
    void layoutFollowsScale_data();
    void layoutFollowsScale();
    void singleButtonMode();
    void customButtonTexts();
    void dragMovesTheDialog();
    void skinnedLook();
    void messageIsShownAsWritten();

private:
    QTemporaryDir configHome;
};

void TestMyMessageDialog::initTestCase()
{
    qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
    initPomarelResources();
}

void TestMyMessageDialog::init()
{
    uiScaleFactor = 1.0f;
}

void TestMyMessageDialog::answers_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("expected");
    // Only the OK click answers true; Cancel, the close button, Escape and closing straight away
    // all give false.
    QTest::newRow("OK") << Action([](MyMessageDialog &d) { QTest::mouseClick(d.OKButton, Qt::LeftButton); })
                        << true;
    QTest::newRow("Cancel") << Action([](MyMessageDialog &d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); })
                            << false;
    QTest::newRow("close button")
        << Action([](MyMessageDialog &d) { QTest::mouseClick(d.closeButton, Qt::LeftButton); }) << false;
    QTest::newRow("Escape") << Action([](MyMessageDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }) << false;
    QTest::newRow("closed before any press") << Action([](MyMessageDialog &d) { d.close(); }) << false;
}

void TestMyMessageDialog::answers()
{
    QFETCH(Action, action);
    QFETCH(bool, expected);
    MyMessageDialog dialog;
    dialog.setMessage("Delete the selected items?");
    QVERIFY(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    QVERIFY(!dialog.okClicked);
    QCOMPARE(answerOf(dialog, action), expected);
    QVERIFY(dialog.isHidden());

    // A second run answers afresh, as the dialog is kept after closing.
    QVERIFY(!answerOf(dialog, [](MyMessageDialog &d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }));
}

void TestMyMessageDialog::layoutFollowsScale_data()
{
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("close");
    QTest::addColumn<QRect>("icon");
    QTest::addColumn<QRect>("message");
    QTest::addColumn<QRect>("cancel");
    QTest::addColumn<QRect>("ok");
    // Most values at scale 1.5 are 1.5 times those at scale 1 with fractions dropped: 480x252
    // becomes 720x378 and the 120x35 buttons become 180x52. The message label does not follow
    // this: it grows from 300 to 500 wide and starts at x 150.
    QTest::newRow("scale 1") << 1.0f << QSize(480, 252) << QRect(450, 10, 20, 20) << QRect(40, 60, 48, 48)
                             << QRect(130, 70, 300, 90) << QRect(110, 180, 120, 35) << QRect(250, 180, 120, 35);
    QTest::newRow("scale 1.5") << 1.5f << QSize(720, 378) << QRect(675, 15, 30, 30) << QRect(60, 90, 72, 72)
                               << QRect(150, 105, 500, 135) << QRect(165, 270, 180, 52)
                               << QRect(375, 270, 180, 52);
}

void TestMyMessageDialog::layoutFollowsScale()
{
    QFETCH(float, scale);
    QFETCH(QSize, size);
    QFETCH(QRect, close);
    QFETCH(QRect, icon);
    QFETCH(QRect, message);
    QFETCH(QRect, cancel);
    QFETCH(QRect, ok);
    uiScaleFactor = scale;
    MyMessageDialog dialog;
    dialog.setMessage("Some text");
    QCOMPARE(dialog.size(), size);
    QCOMPARE(dialog.backgroundWidget->geometry(), QRect(QPoint(0, 0), size));
    QCOMPARE(dialog.closeButton->geometry(), close);
    QCOMPARE(dialog.iconLabel->geometry(), icon);
    QCOMPARE(dialog.messageLabel->geometry(), message);
    QCOMPARE(dialog.CancelButton->geometry(), cancel);
    QCOMPARE(dialog.OKButton->geometry(), ok);
    // The title label is hidden but still holds its text.
    QVERIFY(dialog.titleLabel->isHidden());
    QCOMPARE(dialog.titleLabel->text(), QString("Pomarel"));
}

void TestMyMessageDialog::singleButtonMode()
{
    MyMessageDialog dialog;
    dialog.setMessage("The file was saved.");
    // With one button, OK moves to x 180, centred as (480 - 120) / 2, and Cancel is hidden.
    dialog.setOkButtonOnly("Got it");
    QVERIFY(dialog.CancelButton->isHidden());
    QVERIFY(!dialog.OKButton->isHidden());
    QCOMPARE(dialog.OKButton->geometry(), QRect(180, 180, 120, 35));
    QCOMPARE(dialog.OKButton->text(), QString("Got it"));
    QVERIFY(answerOf(dialog, [](MyMessageDialog &d) { QTest::mouseClick(d.OKButton, Qt::LeftButton); }));
}

void TestMyMessageDialog::customButtonTexts()
{
    MyMessageDialog dialog;
    dialog.setMessage("Overwrite?");
    QCOMPARE(dialog.CancelButton->text(), QString("Cancel"));
    QCOMPARE(dialog.OKButton->text(), QString("OK"));
    dialog.setButtonTexts("No", "Yes");
    QCOMPARE(dialog.CancelButton->text(), QString("No"));
    QCOMPARE(dialog.OKButton->text(), QString("Yes"));
    // Cancel stays to the left of OK after the texts change.
    QVERIFY(dialog.CancelButton->x() < dialog.OKButton->x());
    QVERIFY(!answerOf(dialog, [](MyMessageDialog &d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }));
}

void TestMyMessageDialog::dragMovesTheDialog()
{
    MyMessageDialog dialog;
    dialog.setMessage("Drag me");
    dialog.move(100, 100);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint start = dialog.geometry().topLeft();

    // A press at 20.5, 200.4 starts a drag and stores the press point rounded to 21, 200. Moving
    // to 51, 190 then shifts the dialog by the difference, 30 right and 10 up, without resizing
    // it.
    sendMouse(&dialog, QEvent::MouseButtonPress, QPointF(20.5, 200.4));
    QCOMPARE(dialog.dragging, 1);
    QCOMPARE(dialog.pressPos[0], 21);
    QCOMPARE(dialog.pressPos[1], 200);
    sendMouse(&dialog, QEvent::MouseMove, QPointF(51, 190));
    QCOMPARE(dialog.geometry().topLeft(), start + QPoint(30, -10));
    QCOMPARE(dialog.size(), QSize(480, 252));

    // After release, further moves leave the position where the drag ended.
    sendMouse(&dialog, QEvent::MouseButtonRelease, QPointF(51, 190));
    QCOMPARE(dialog.dragging, 0);
    sendMouse(&dialog, QEvent::MouseMove, QPointF(200, 200));
    QCOMPARE(dialog.geometry().topLeft(), start + QPoint(30, -10));
}

void TestMyMessageDialog::skinnedLook()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    MyMessageDialog dialog;
    dialog.setMessage("A message");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QImage shot = dialog.grab().toImage();

    // The pixel near the top centre must be the border colour, and the one in the middle the
    // background colour.
    QCOMPARE(shot.pixelColor(240, 1), QColor(skin->getColor("linecolor")));
    QCOMPARE(shot.pixelColor(240, 120), QColor(skin->getColor("rightbgcolor")));
    // Button grounds, away from the texts: OK filled, Cancel outlined.
    QCOMPARE(shot.pixelColor(256, 186), QColor(skin->bgColors0.at(0)));
    QCOMPARE(shot.pixelColor(116, 186), QColor(skin->bgColors0.at(1)));
    QCOMPARE(shot.pixelColor(110, 197), QColor(skin->borderColors0.at(1)));
    // The program picture fills the icon label.
    QVERIFY(shot.pixelColor(64, 84) != QColor(skin->getColor("rightbgcolor")));
    // The OK button's sheet must equal the skin's call with the same arguments the gallery uses
    // for its first text button.
    QCOMPARE(dialog.OKButton->styleSheet(), skin->getLabelBorderStyleSheet(0, 0, 13, 700, 3, true, true, true, true));
}

void TestMyMessageDialog::messageIsShownAsWritten()
{
    MyMessageDialog dialog;
    // The message contains markup-like text; it must be stored unchanged, and
    // PlainTextCheck::showsAsWritten must pass for the label.
    dialog.setMessage("The history was kept as /home/<b>me</b>/<img src=x>history.db.");
    QCOMPARE(dialog.messageLabel->text(), QString("The history was kept as /home/<b>me</b>/<img src=x>history.db."));
    QVERIFY(PlainTextCheck::showsAsWritten(dialog.messageLabel));
}

POMAREL_TEST_MAIN(TestMyMessageDialog)
#include "test_mymessagedialog.moc"
