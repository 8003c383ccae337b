/*
 * Checks DialogAnswerer, which answers modal dialogs opened with exec, taking one queued answer
 * per dialog in the order the answers were queued. An answer may click a button by its text
 * without '&' or by object name, accept, reject, call done with a code, or run a callback on the
 * dialog; once the queue is empty a default answer is used. It counts the dialogs it answers and
 * records their titles and texts, including dialogs opened from inside another answer.
 */
#include "tests/support/dialoganswerer.h"
#include "tests/support/widgettestmain.h"

#include <QDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A dialog with a button that is found by object name, not text.
class NamedButtonDialog : public QDialog
{
public:
    NamedButtonDialog()
    {
        auto *layout = new QVBoxLayout(this);
        auto *button = new QPushButton(QStringLiteral("&Keep"), this);
        button->setObjectName(QStringLiteral("keepButton"));
        // Clicking ends the dialog with 7, a code no standard result gives, so an exec returning 7
        // proves this button was clicked.
        connect(button, &QPushButton::clicked, this, [this] { done(7); });
        layout->addWidget(button);
    }
};

int askQuestion(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirm"), text, QMessageBox::Yes | QMessageBox::No);
    // Blocks in exec until answered and returns the StandardButton of the clicked button, e.g.
    // QMessageBox::Yes.
    return box.exec();
}

} // namespace

class TestDialogAnswerer : public QObject
{
    Q_OBJECT
private slots:
    void clicksButtonByText_data();
    void clicksButtonByText();
    void clicksButtonByObjectName();
    void acceptRejectAndDone();
    void callbackFillsTheDialog();
    void answersNestedDialogs();
    void defaultAnswerAndCounts();
};

void TestDialogAnswerer::clicksButtonByText_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::newRow("yes") << "&Yes" << int(QMessageBox::Yes);
    QTest::newRow("no, without mnemonic") << "No" << int(QMessageBox::No);
}

void TestDialogAnswerer::clicksButtonByText()
{
    QFETCH(QString, button);
    QFETCH(int, result);
    DialogAnswerer answerer;
    // Both rows ask for plain text; the "&Yes" row shows that the button's own mnemonic marker
    // need not be part of the request.
    answerer.clickButton(QString(button).remove('&'));
    QCOMPARE(askQuestion("Delete the file?"), result);
    QCOMPARE(answerer.answeredCount(), 1);
    QCOMPARE(answerer.titles(), QStringList{"Confirm"});
    QVERIFY(answerer.texts().first().contains("Delete the file?"));
}

void TestDialogAnswerer::clicksButtonByObjectName()
{
    DialogAnswerer answerer;
    answerer.clickButton("keepButton");
    NamedButtonDialog dialog;
    QCOMPARE(dialog.exec(), 7);
}

void TestDialogAnswerer::acceptRejectAndDone()
{
    DialogAnswerer answerer;
    answerer.accept();
    answerer.reject();
    answerer.done(42);
    // The three dialogs take the three queued answers in order: accept, reject, then done(42);
    // after that none are pending.
    QDialog first, second, third;
    QCOMPARE(first.exec(), int(QDialog::Accepted));
    QCOMPARE(second.exec(), int(QDialog::Rejected));
    QCOMPARE(third.exec(), 42);
    QCOMPARE(answerer.pendingCount(), 0);
}

void TestDialogAnswerer::callbackFillsTheDialog()
{
    DialogAnswerer answerer;
    answerer.answerWith([](QWidget *dialog) {
        // The callback runs while the input dialog is shown, fills its line edit and accepts, so
        // getText returns that text with ok set.
        dialog->findChild<QLineEdit *>()->setText("typed by the test");
        qobject_cast<QDialog *>(dialog)->accept();
    });
    bool ok = false;
    const QString text = QInputDialog::getText(nullptr, "Name", "Name:", QLineEdit::Normal, QString(), &ok);
    QVERIFY(ok);
    QCOMPARE(text, QString("typed by the test"));
}

void TestDialogAnswerer::answersNestedDialogs()
{
    DialogAnswerer answerer;
    int innerResult = -1;
    // The outer answer opens a second dialog from inside itself; the queued click on "Yes" answers
    // that inner one, and only then does the callback end the outer with done(3). Titles are
    // recorded in the order the dialogs came up, outer first.
    answerer.answerWith([&innerResult](QWidget *outer) {
        innerResult = askQuestion("Inner?");
        qobject_cast<QDialog *>(outer)->done(3);
    });
    answerer.clickButton("Yes");
    QDialog outer;
    outer.setWindowTitle("Outer");
    QCOMPARE(outer.exec(), 3);
    QCOMPARE(innerResult, int(QMessageBox::Yes));
    QCOMPARE(answerer.titles(), (QStringList{"Outer", "Confirm"}));
}

void TestDialogAnswerer::defaultAnswerAndCounts()
{
    DialogAnswerer answerer;
    answerer.setDefaultAnswer([](QWidget *dialog) { qobject_cast<QDialog *>(dialog)->reject(); });
    answerer.accept();
    QDialog reused;
    QCOMPARE(reused.exec(), int(QDialog::Accepted));
    // Each exec of the same dialog counts as a new question, so the second one, like the other
    // dialog, gets the default answer: three answers in all.
    QCOMPARE(reused.exec(), int(QDialog::Rejected));   // shown again: a new question
    QDialog other;
    QCOMPARE(other.exec(), int(QDialog::Rejected));
    QCOMPARE(answerer.answeredCount(), 3);
}

POMAREL_TEST_MAIN(TestDialogAnswerer)
#include "test_dialoganswerer.moc"
