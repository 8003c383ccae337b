/*
 * Answers modal dialogs by polling. A 20 ms timer looks at the active modal widget and gives each
 * new one the next queued handler, or the default handler, after first recording its title and
 * visible label texts. The answered dialog is remembered, and an event filter on it forgets that
 * dialog once it hides. Each showing therefore gets exactly one answer, and a dialog shown again
 * is answered anew. Handlers run from a zero-delay timer tied to the dialog.
 */
#include "tests/support/dialoganswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

QString withoutMnemonic(QString text)
{
    // Every '&' is removed, so "&OK" matches "OK".
    return text.remove(QLatin1Char('&'));
}

void finishDialog(QWidget *dialog, int result)
{
    // A QDialog ends through done(result), which is also what exec() returns; any other widget is
    // only closed.
    if (auto *asDialog = qobject_cast<QDialog *>(dialog))
        asDialog->done(result);
    else
        dialog->close();
}

} // namespace

DialogAnswerer::DialogAnswerer(QObject *parent)
    : QObject(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(20);
    connect(m_timer, &QTimer::timeout, this, &DialogAnswerer::poll);
    m_timer->start();
}

DialogAnswerer::~DialogAnswerer() = default;

void DialogAnswerer::answerWith(const Handler &handler)
{
    m_queue.append(handler);
}

void DialogAnswerer::clickButton(const QString &nameOrText)
{
    answerWith([nameOrText](QWidget *dialog) {
        QWidget *child = findChildByNameOrText(dialog, nameOrText);
        if (!child) {
            qWarning("DialogAnswerer: no child \"%s\" in the dialog", qPrintable(nameOrText));
            return;
        }
        // A button is clicked through click(), which needs no geometry; any other widget gets a
        // mouse click at its centre.
        if (auto *button = qobject_cast<QAbstractButton *>(child))
            button->click();
        else
            QTest::mouseClick(child, Qt::LeftButton, Qt::NoModifier, child->rect().center());
    });
}

void DialogAnswerer::done(int result)
{
    answerWith([result](QWidget *dialog) { finishDialog(dialog, result); });
}

void DialogAnswerer::accept()
{
    done(QDialog::Accepted);
}

void DialogAnswerer::reject()
{
    done(QDialog::Rejected);
}

void DialogAnswerer::setDefaultAnswer(const Handler &handler)
{
    m_default = handler;
}

QWidget *DialogAnswerer::findChildByNameOrText(QWidget *root, const QString &nameOrText)
{
    const QList<QWidget *> children = root->findChildren<QWidget *>();
    // Object names are tried across all children before any text is, so a name match wins even
    // over an earlier child whose text matches.
    for (QWidget *child : children) {
        if (child->objectName() == nameOrText)
            return child;
    }
    for (QWidget *child : children) {
        // Widgets without a text property give an invalid QVariant and are skipped.
        const QVariant text = child->property("text");
        if (text.isValid() && withoutMnemonic(text.toString()) == nameOrText)
            return child;
    }
    return nullptr;
}

QString DialogAnswerer::visibleText(QWidget *dialog)
{
    QStringList parts;
    for (QLabel *label : dialog->findChildren<QLabel *>()) {
        if (label->isVisibleTo(dialog) && !label->text().isEmpty())
            parts.append(label->text());
    }
    return parts.join(QLatin1Char('\n'));
}

void DialogAnswerer::poll()
{
    QWidget *dialog = QApplication::activeModalWidget();
    // The same dialog, still shown, is skipped on later ticks, so it takes one answer only.
    if (!dialog || !dialog->isVisible() || dialog == m_lastAnswered)
        return;
    // Queued handlers go before the default; with neither, the dialog is left open.
    if (!m_queue.isEmpty())
        answer(dialog, m_queue.takeFirst());
    else if (m_default)
        answer(dialog, m_default);
}

bool DialogAnswerer::eventFilter(QObject *watched, QEvent *event)
{
    // A dialog shown again after it closed is a new question.
    if (event->type() == QEvent::Hide && watched == m_lastAnswered) {
        watched->removeEventFilter(this);
        m_lastAnswered = nullptr;
    }
    return QObject::eventFilter(watched, event);
}

void DialogAnswerer::answer(QWidget *dialog, const Handler &handler)
{
    // Recording happens before the handler runs, so titles and texts show the question as it was
    // asked.
    m_lastAnswered = dialog;
    dialog->installEventFilter(this);
    m_titles.append(dialog->windowTitle());
    m_texts.append(visibleText(dialog));
    // Answered from the event loop, so that a dialog the answer opens in turn
    // (a nested exec) is seen by the next poll.
    QTimer::singleShot(0, dialog, [handler, dialog] { handler(dialog); });
}
