/*
 * Shows where the download cache lives and offers two actions on it: choosing another folder,
 * which is stored under "DownloadTempFolder", and cleaning, which asks CacheCleaner for the
 * removable files, gets the user's consent in a modal dialog and then deletes them. The labels
 * stay empty until applySkin runs. applySkin fills the labels from the stored setting, and
 * updateLayout places the children from the current width and uiScaleFactor. Each applySkin
 * re-enables both buttons through skinButton and then disables them again while the download queue
 * holds at least one item.
 */
#include "shell/dcachefolderwidget.h"

#include "download/cachecleaner.h"
#include "download/downloadqueue.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/processvalues.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/settingstyles.h"
#include "shell/tubemainwidget.h"
#include "widgets/mymessagedialog.h"
#include "widgets/mytempbutton2.h"

#include <QFileDialog>
#include <QLabel>
#include <QtDebug>

// Every child is parented to this widget, so Qt deletes them together with it.
DCacheFolderWidget::DCacheFolderWidget(QWidget *parent)
    : QWidget(parent)
    , titleLabel(new QLabel(this))
    , folderLabel(new QLabel(this))
    , noteLabel(new QLabel(this))
    , changeButton(new MyTempButton2(this))
    , cleanButton(new MyTempButton2(this))
{
    // A folder's name may look like markup.
    folderLabel->setTextFormat(Qt::PlainText);
    // String-based connections are only checked at run time, so the slot names here must match the
    // declared slots exactly or the click does nothing apart from a warning.
    connect(changeButton, SIGNAL(clicked()), this, SLOT(changeButton_slots()));
    connect(cleanButton, SIGNAL(clicked()), this, SLOT(cleanButton_slots()));
}

void DCacheFolderWidget::updateLayout()
{
    // Both labels start 50 scaled units from the left and leave 30 on the right, and the buttons
    // sit on either side of the centre. For example, with s = 1 and w = 400 the labels are 320
    // wide at x = 50, Change spans 60–180 and Clean spans 220–340, leaving a 40-pixel gap around x
    // = 200.
    const float s = uiScaleFactor;
    const int w = width();
    titleLabel->setGeometry(int(50 * s), int(20 * s), w - int(80 * s), int(24 * s));
    folderLabel->setGeometry(int(50 * s), int(50 * s), w - int(80 * s), int(24 * s));
    noteLabel->setGeometry(int(50 * s), int(100 * s), w - int(80 * s), int(110 * s));
    changeButton->setGeometry(w / 2 - int(140 * s), int(220 * s), int(120 * s), int(30 * s));
    cleanButton->setGeometry(w / 2 + int(20 * s), int(220 * s), int(120 * s), int(30 * s));
}

void DCacheFolderWidget::applySkin()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    titleLabel->setText(tr("Download Cache Directory:"));
    titleLabel->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main2")));
    // The %1, %2 and %3 placeholders receive the border colour, a font size of 12 scaled pixels
    // and the text colour, in that order.
    folderLabel->setStyleSheet(QStringLiteral("QLabel{border: 1px solid %1; font-size:%2px;color:%3;}")
                                   .arg(skin->getColor(QStringLiteral("linecolor_select")))
                                   .arg(int(12 * uiScaleFactor))
                                   .arg(skin->getColor(QStringLiteral("txtcolor_main2"))));
    noteLabel->setStyleSheet(settingLabelStyleSheet(QStringLiteral("txtcolor_main3")));
    noteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    noteLabel->setText(tr("Note: \nIt can change the download cache directory or empty the download cache directory "
                          "only when no tasks are being download, Otherwise it may lead to unintended "
                          "consequences."));
    noteLabel->setWordWrap(true);
    skinButton(changeButton, tr("Change"));
    skinButton(cleanButton, tr("Clean Cache"));
    // The label is reread from the stored setting on every skin pass, so it also shows a folder
    // chosen earlier through changeButton_slots.
    folderLabel->setText(getDownloadTempFolder());

    // getMainWidget can return null, hence the check. This step must come after the skinButton
    // calls, which have just enabled both buttons.
    const TuBeMainWidget *main = getMainWidget();
    if (main && main->downloadQueue()->itemCount() > 0) {
        changeButton->setButtonEnabled(false);
        cleanButton->setButtonEnabled(false);
    }
}

// States 0, 1 and 2 of getLabelBorderStyleSheet give the normal, hover and disabled sheets. The
// button is re-enabled and relabelled on every call.
void DCacheFolderWidget::skinButton(MyTempButton2 *button, const QString &text)
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    const int fontSize = int(12 * uiScaleFactor);
    button->normalStyleSheet = skin->getLabelBorderStyleSheet(0, 1, fontSize, 600, 3, true, true, true, true);
    button->hoverStyleSheet = skin->getLabelBorderStyleSheet(1, 1, fontSize, 600, 3, true, true, true, true);
    button->disabledStyleSheet = skin->getLabelBorderStyleSheet(2, 1, fontSize, 600, 3, true, true, true, true);
    button->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    button->setButtonEnabled(true);
    button->setText(text);
}

void DCacheFolderWidget::changeButton_slots()
{
    // The dialog opens at the current cache folder. DontResolveSymlinks keeps a linked folder's
    // own path rather than its target.
    QString folder = QFileDialog::getExistingDirectory(this, tr("Select Download Cache Directory"),
                                                       getDownloadTempFolder(),
                                                       QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    // An empty result means the user cancelled, so nothing is stored.
    if (folder.isEmpty())
        return;
    // The stored path uses forward slashes only; for example, "C:\cache\dl" becomes "C:/cache/dl".
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    folderLabel->setText(folder);
    setSettingValue(QStringLiteral("DownloadTempFolder"), folder);
}

void DCacheFolderWidget::cleanButton_slots()
{
    // The button is disabled before the dialogs open. It is re-enabled only when the user declines
    // the deletion; after a clean, or when there is nothing to clean, it stays disabled until
    // applySkin runs again.
    cleanButton->setButtonEnabled(false);
    cleanFolder(getDownloadTempFolder());
}

// The file list is fetched once and the same list feeds the size in the question and the removal,
// so what is deleted is exactly what was announced. The result is 0 when the list is empty or the
// user declines; otherwise it is the count that remove reports, which the log sets against the
// listed count.
int DCacheFolderWidget::cleanFolder(const QString &path)
{
    const CacheCleaner cleaner(path);
    const QStringList files = cleaner.removableFiles();
    if (files.isEmpty()) {
        askUser(tr("The download cache holds no files to clean."), tr("OK"), false);
        return 0;
    }
    // tr with a count argument picks the plural form for %n from files.size(), and %1 then
    // receives the formatted total size with surrounding whitespace trimmed. For example, three
    // files totalling 5 MB give a "3 file(s) … (5 MB)" question.
    const QString question = tr("%n file(s) of unfinished downloads (%1) will be deleted from the download cache. "
                                "The download history and the item folders are kept. Continue?",
                                nullptr, files.size())
                                 .arg(formatSize(cleaner.totalSize(files)).trimmed());
    if (!askUser(question, tr("Delete"), true)) {
        cleanButton->setButtonEnabled(true);
        return 0;
    }
    const int removed = cleaner.remove(files);
    qDebug("Download cache cleaned: %d of %d files removed", removed, int(files.size()));
    return removed;
}

bool DCacheFolderWidget::askUser(const QString &message, const QString &okText, bool withCancel)
{
    // The dialog lives on the stack, and exec blocks until it closes. It is centred on the main
    // window before exec so that it opens there.
    MyMessageDialog dialog;
    dialog.setMessage(message);
    if (withCancel)
        dialog.setButtonTexts(tr("Cancel"), okText);
    else
        dialog.setOkButtonOnly(okText);
    moveToMainCenter(&dialog);
    dialog.exec();
    // The result is the dialog's okClicked flag as it stands after exec returns.
    return dialog.okClicked;
}
