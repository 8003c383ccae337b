#include "tests/toolkit/toolpagedriver.h"

#include "toolkit/toolpagewidget.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mytempbutton2.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTest>

ToolPageDriver::ToolPageDriver(ToolPageWidget *page)
    : m_page(page)
{
    page->resize(900, 620);
    page->updateLayout();
    page->initOptionButtons();
    page->updateStyle();
    page->resetPage();
    page->show();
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

void ToolPageDriver::chooseFiles(const QStringList &paths)
{
    answerer.answerWith([paths](QWidget *dialog) {
        auto *fileDialog = qobject_cast<QFileDialog *>(dialog);
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!fileDialog || !nameEdit || paths.isEmpty()) {
            dialog->close();
            return;
        }
        // The names typed into the dialog's own line, relative to its folder.
        fileDialog->setDirectory(QFileInfo(paths.first()).absolutePath());
        QStringList names;
        for (const QString &path : paths)
            names << QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"');
        nameEdit->setText(paths.size() == 1 ? QFileInfo(paths.first()).fileName() : names.join(QLatin1Char(' ')));
        static_cast<QDialog *>(fileDialog)->accept();   // QFileDialog::accept, which is protected
    });
}

void ToolPageDriver::click(QWidget *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

QString ToolPageDriver::startAndWaitForMessage(int timeoutMs)
{
    click(m_page->startButton);
    return waitForMessage(timeoutMs);
}

QString ToolPageDriver::waitForMessage(int timeoutMs)
{
    const int wanted = m_messagesSeen + 1;
    if (!QTest::qWaitFor([&] { return messages.size() >= wanted; }, timeoutMs))
        return QString();
    return messages.at(m_messagesSeen++);
}
