/*
 * Test helpers that answer the next file dialog with chosen files and read the state column of a
 * page's file list.
 */
#include "tests/toolkit/toolpagedriver.h"

#include "tests/support/dialoganswerer.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTreeWidget>

void ToolPageDriver::chooseInNextFileDialog(DialogAnswerer &answerer, const QString &folder, const QStringList &names)
{
    // Any widget other than a file dialog is closed; a file dialog opens the folder, gets the
    // names quoted and space-separated in its name field so several files are chosen at once, and
    // is accepted.
    answerer.answerWith([folder, names](QWidget *widget) {
        auto *dialog = qobject_cast<QFileDialog *>(widget);
        if (!dialog) {
            widget->close();
            return;
        }
        dialog->setDirectory(folder);
        QStringList quoted;
        for (const QString &name : names)
            quoted.append(QLatin1Char('"') + name + QLatin1Char('"'));
        dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(quoted.join(QLatin1Char(' ')));
        static_cast<QDialog *>(dialog)->accept();
    });
}

QStringList ToolPageDriver::rowWords(const QTreeWidget *list)
{
    QStringList words;
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        words << list->topLevelItem(row)->text(1);
    return words;
}
