/*
 * Wraps a tool page for tests: the constructor lays it out, shows it and sets answerer to collect
 * every message dialog, and the waits hand those messages out in order.
 */
#include "tests/toolkit/toolpagesession.h"

#include "tests/toolkit/toolpagedriver.h"
#include "toolkit/toolpagewidget.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mytempbutton2.h"

#include <QFileInfo>
#include <QTest>

ToolPageSession::ToolPageSession(ToolPageWidget *page)
    : m_page(page)
{
    page->resize(900, 620);
    page->updateLayout();
    page->initOptionButtons();
    page->updateStyle();
    page->resetPage();
    page->show();
    // Message dialogs have their text recorded and OK clicked; any other dialog without a queued
    // answer is closed.
    answerer.setDefaultAnswer([this](QWidget *dialog) {
        auto *message = qobject_cast<MyMessageDialog *>(dialog);
        if (!message) {
            dialog->close();
            return;
        }
        messages.append(message->messageLabel->text());
        QTest::mouseClick(message->OKButton, Qt::LeftButton);
    });
}

void ToolPageSession::chooseFiles(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names << QFileInfo(path).fileName();
    // The dialog opens the folder of the first path, so all paths must share it; the names go in
    // without folders.
    ToolPageDriver::chooseInNextFileDialog(answerer, QFileInfo(paths.value(0)).absolutePath(), names);
}

void ToolPageSession::click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QString ToolPageSession::startAndWaitForMessage(int timeoutMs)
{
    click(m_page->startButton);
    return waitForMessage(timeoutMs);
}

QString ToolPageSession::waitForMessage(int timeoutMs)
{
    // m_messagesSeen counts messages already returned; on timeout it stays put, so a message
    // arriving late is returned by the next call.
    const int wanted = m_messagesSeen + 1;
    if (!QTest::qWaitFor([&] { return messages.size() >= wanted; }, timeoutMs))
        return QString();
    return messages.at(m_messagesSeen++);
}
