// Link intake of the download page: from the clipboard to the downloading list.
#include "download/linkrules.h"
#include "pages/checkqurlitem.h"
#include "pages/dllistwidget.h"
#include "pages/dlmanagerwidget.h"
#include "pages/finishediteminfo.h"
#include "pages/finishedlistwidget.h"
#include "pages/pagehost.h"
#include "services/settingsstore.h"
#include "widgets/mymessagedialog.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QTimer>

// Counts status-line clicks for the whole program; statusInfoLabel_slots resets it to zero each
// time it reaches clicksForAnySite.
int statusClickCount = 0;

namespace {

// Each link of a multi-line paste is added on its own timer tick this many milliseconds apart, and
// the event loop runs between ticks.
const int pasteIntervalMs = 5;
// The first links of a long paste and its last one are handed on flagged; the
// downloading list takes the flag and does nothing with it.
const int flaggedHead = 10;
// Clicks 1 to 4 set useYouget and acceptAnySite to false; click 5 sets both to true and resets the
// count, so the sixth click turns them off again.
const int clicksForAnySite = 5;

// Reads the "SupportEmail" setting and falls back to the built-in address when it is not set.
QString supportAddress()
{
    return getSettingValue(QStringLiteral("SupportEmail"), QStringLiteral("support@tovanix.com"));
}

} // namespace

void DLManagerWidget::showMessage(const QString &text, const QString &buttonText)
{
    MyMessageDialog dialog;
    dialog.setMessage(text);
    dialog.setOkButtonOnly(buttonText);
    PageHost::instance().centerDialog(&dialog);
    dialog.exec();
}

void DLManagerWidget::pasteURLButton_slots()
{
    // Reads the clipboard afresh on each click. Clearing pasteQueue also ends a multi-line paste
    // still running: its next tick finds pasteIndex at or past the empty queue's size and stops.
    const QString text = QGuiApplication::clipboard()->text().trimmed();
    if (text.isEmpty()) {
        showMessage(tr("No Links in Clipboard. Please copy a link from the browser."), tr("Close"));
        return;
    }
    pasteQueue.clear();
    if (!text.contains(QLatin1Char('\n'))) {
        if (addURL(text, true))
            dlListWidget->startQueuedAnalysesIfLoaded();
        return;
    }
    // A multi-line paste is split by LinkRules::linksOfPaste and fed to addURL one link per tick
    // under a loading overlay.
    pasteQueue = LinkRules::linksOfPaste(text);
    pasteIndex = 0;
    pasteTimer->start(pasteIntervalMs);
    PageHost::instance().showLoading(true, QString());
}

void DLManagerWidget::pastetimer_slots()
{
    // A dialog of addURL spins a nested event loop; its ticks must not add.
    if (!pasteLock.tryLockForWrite())
        return;
    // At the end of the queue the timer stops, the overlay goes and queued analyses start once,
    // after every link has been tried.
    if (pasteIndex >= pasteQueue.size()) {
        pasteTimer->stop();
        pasteLock.unlock();
        pasteIndex = 0;
        pasteQueue.clear();
        PageHost::instance().showLoading(false, QString());
        dlListWidget->startQueuedAnalysesIfLoaded();
        return;
    }
    const QString entry = pasteQueue.at(pasteIndex).trimmed();
    // With 25 links, indices 0 to 9 and the last one, 24, are flagged; indices 10 to 23 are not.
    const bool flag = pasteIndex < flaggedHead || pasteIndex == pasteQueue.size() - 1;
    // pasteIndex advances before the count is shown, so the first link shows "1 / 25".
    ++pasteIndex;
    PageHost::instance().showLoading(true, tr("Loading...") + QString::number(pasteIndex) + " / " + QString::number(pasteQueue.size()));
    // The result is ignored: a refused or unsupported link is skipped after its dialog, and the
    // next tick goes on.
    addURL(entry, flag);
    pasteLock.unlock();
}

// Every link the user gives (paste, download again) goes through here; the
// list records it in the history as it takes it.
bool DLManagerWidget::addURL(const QString &url, bool flag)
{
    // Normalizing may ask the list question. The support check comes before the speed limit and
    // the list, so a rejected link changes nothing.
    const QString u = normalizeYoutubeUrl(url.trimmed());
    if (!isSupportedUrl(u))
        return false;
    applySpeedLimit();
    const bool isList = askBilibiliList(u);
    if (!dlListWidget->addItem(u, flag, isList))
        return false;
    updateStatusInfo();
    // On success the page switches to the Downloading tab.
    downloadingButton_slots();
    return true;
}

// Whatever road the link came by, the list holds it already.
void DLManagerWidget::dlListWidget_linkRefused()
{
    showStatusNotice(tr("The link is analyzing or downloading now, Please wait the process finished."));
}

QString DLManagerWidget::normalizeYoutubeUrl(const QString &url)
{
    const LinkRules::PlaylistForms forms = LinkRules::playlistForms(url);
    // Three cases: a link naming no list stays as it is; a list that needs no question becomes its
    // list form; otherwise the dialog picks the list form or the clip form.
    if (!forms.namesList)
        return url;
    if (!forms.asks)
        return forms.listForm;
    qDebug("tmpstr1=%s", qPrintable(forms.clipForm));
    qDebug("tmpstr2=%s", qPrintable(forms.listForm));
    return askListQuestion() ? forms.listForm : forms.clipForm;
}

bool DLManagerWidget::askListQuestion()
{
    CheckQURLItem dialog(nullptr);
    PageHost::instance().centerDialog(&dialog);
    dialog.initUI();
    dialog.exec();
    // Any choice other than 0 counts as taking the list.
    return dialog.choice != 0;
}

bool DLManagerWidget::isSupportedUrl(const QString &url)
{
    // UnsupportedSite leaves the switch and falls through to the support message. NotALink shows
    // the no-links message, whichever way the link came.
    switch (LinkRules::checkAddress(url, acceptAnySite)) {
    case LinkRules::AddressCheck::Supported:
        return true;
    case LinkRules::AddressCheck::NotALink:
        showMessage(tr("No Links in Clipboard. Please copy a link from the browser."), tr("Close"));
        return false;
    case LinkRules::AddressCheck::UnsupportedSite:
        break;
    }
    showMessage(tr("This URL can't be supported.  Please send the URL to ") + supportAddress()
                    + tr(",  our developer team will solve the problem ASAP."),
                tr("Close"));
    return false;
}

bool DLManagerWidget::askBilibiliList(const QString &url)
{
    // Because of the short-circuit, the dialog appears only for multi-part links.
    return LinkRules::isMultiPartLink(url) && askListQuestion();
}

void DLManagerWidget::statusInfoLabel_slots()
{
    statusClickCount += 1;
    const bool anySite = statusClickCount >= clicksForAnySite;
    if (anySite)
        statusClickCount = 0;
    useYouget = anySite;
    acceptAnySite = anySite;
    updateStatusInfo();
}

void DLManagerWidget::finishedListWidget_redownload(FinishedItemInfo *entry)
{
    // The entry is freed by removeEntry only when the link was taken; otherwise it stays in the
    // Downloaded tab.
    if (addURL(entry->url, true))
        finishedListWidget->removeEntry(entry);
}

// A record skips normalizing, the support check and the dialogs, and the flag is ignored.
bool DLManagerWidget::readdItem(DLItemInfo *record, bool)
{
    if (!dlListWidget->addItemFromRecord(record))
        return false;
    updateStatusInfo();
    downloadingButton_slots();
    return true;
}
