#pragma once

#include "tests/support/dialoganswerer.h"

#include <QStringList>

class ToolPageWidget;
class QWidget;

// Drives a tool page as a user would: the page laid out and styled as the
// toolkit page does it, clicks on its buttons, the file dialogs answered
// with chosen files, and the page's messages read and closed.
class ToolPageSession
{
public:
    explicit ToolPageSession(ToolPageWidget *page);

    // Queues the answer of the next file dialog: paths selected and accepted.
    void chooseFiles(const QStringList &paths);
    void click(QWidget *button);
    // Clicks start and waits for the page's next message (OK is clicked);
    // returns its text, empty when none came within the time limit.
    QString startAndWaitForMessage(int timeoutMs = 120000);
    // Waits for the next message not yet returned and returns its text.
    QString waitForMessage(int timeoutMs = 120000);

    // Every message the page showed, in order.
    QStringList messages;
    DialogAnswerer answerer;

private:
    ToolPageWidget *m_page;
    int m_messagesSeen = 0;
};
