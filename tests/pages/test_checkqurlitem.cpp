/*
 * Tests the dialog that asks whether to download only the clip or the whole playlist. Each button
 * gives its own choice value, and Escape leaves the default value, which is the clip. The other
 * test fixes the dialog's frameless look, size, button places and texts.
 */
#include "pages/checkqurlitem.h"
#include "resources/pomarelresources.h"
#include "tests/support/widgettestmain.h"
#include "widgets/mytempbutton2.h"

#include <QLabel>
#include <QTimer>

namespace {

// Runs the dialog as the link intake does and answers it once it shows.
int ask(const std::function<void(CheckQURLItem &)> &answer)
{
    CheckQURLItem dialog(nullptr);
    dialog.initUI();
    // The answer is posted with a zero timer, so it runs inside exec()'s event loop once the
    // dialog exists. Without it, exec() would wait for a user.
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        answer(dialog);
    });
    dialog.exec();
    // choice is read after exec() returns, that is, after a button or Escape has closed the
    // dialog.
    return dialog.choice;
}

} // namespace

class TestCheckQURLItem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initPomarelResources(); }

    void answers_data()
    {
        QTest::addColumn<int>("answer");   // 0 clip button, 1 list button, 2 Escape
        QTest::addColumn<int>("choice");
        QTest::newRow("clip") << 0 << 0;
        QTest::newRow("playlist") << 1 << 1;
        // Escape closes the dialog without a button, so choice keeps its starting 0, the same
        // value the clip button gives.
        QTest::newRow("escape keeps the clip") << 2 << 0;
    }

    void answers()
    {
        QFETCH(int, answer);
        QFETCH(int, choice);
        const int given = ask([answer](CheckQURLItem &dialog) {
            if (answer == 0)
                QTest::mouseClick(dialog.m_downclipBtn, Qt::LeftButton);
            else if (answer == 1)
                QTest::mouseClick(dialog.m_downlistBtn, Qt::LeftButton);
            else
                QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        QCOMPARE(given, choice);
    }

    void looksAsAQuestionWithTwoAnswers()
    {
        CheckQURLItem dialog(nullptr);
        dialog.initUI();
        // Only the flag bits outside the window-type mask are compared, so the check is about
        // being frameless and not about the dialog's window type.
        QCOMPARE(dialog.windowFlags() & ~Qt::WindowType_Mask, Qt::FramelessWindowHint & ~Qt::WindowType_Mask);
        QCOMPARE(dialog.size(), QSize(480, 176));
        QCOMPARE(dialog.m_downclipBtn->geometry(), QRect(60, 121, 160, 35));
        QCOMPARE(dialog.m_downlistBtn->geometry(), QRect(260, 121, 160, 35));
        QCOMPARE(dialog.m_downclipBtn->text(), QStringLiteral("Download Clip"));
        QCOMPARE(dialog.m_downlistBtn->text(), QStringLiteral("Download Playlist"));
        QCOMPARE(dialog.questionLabel->text(),
                 QStringLiteral("The video is part of the playlist. Do you want to download the clip only or "
                                "download all palylist?"));
        QVERIFY(dialog.questionLabel->wordWrap());
        // A dialog nobody has answered starts at 0, the clip.
        QCOMPARE(dialog.choice, 0);
    }
};

POMAREL_TEST_MAIN(TestCheckQURLItem)
#include "test_checkqurlitem.moc"
