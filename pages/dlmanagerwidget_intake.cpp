// Link intake of the download page: from the clipboard to the downloading list.
#include "download/dlitemdata.h"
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
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

int statusClickCount = 0;

namespace {

const int pasteIntervalMs = 5;
// The first links of a long paste and its last one are handed on flagged.
const int flaggedHead = 10;
const int clicksForAnySite = 5;

const char *const youtubePrefixes[] = {"https://m.youtube.com", "https://youtu.be", "https://youtube.com",
                                       "https://www.youtube.com", "www.youtube.com"};

const char *const addressPrefixes[] = {"www.", "https://www.", "https://", "http://www.", "http://"};

// Matched against the start of a link after its address prefix.
const char *const siteTableA[] = {
    "m.youtube.com", "youtu.be", "youtube.com", "vimeo.com", "twitter.com", "facebook.com", "instagram.com",
    "nicovideo.jp", "bilibili.com", "twitch.tv", "vk.com", "dailymotion.com", "soundcloud.com", "nytimes.com",
    "anvato.com", "reddit.com", "nbc.com", "lynda.com", "freesound.org", "mixcloud.com", "break.com", "metacafe.com",
    "veoh.com", "liveleak.com", "tv.naver.com", "mixcloud.com", "pornhub.com", "xvideos.com", "xhamster.com",
    "xnxx.com", "tube8.com", "redtube.com", "youporn.com", "porntube.com", "motherless.com", "youjizz.com",
    "hardsextube.com", "pornotube.com", "yourporn.sexy", "porn.com", "watchbox.de"};

// Matched after the first "." of the rest: any subdomain of these sites.
const char *const siteTableB[] = {"youku.com", "tudou.com", "tumblr.com", "facebook.com", "youtube.com"};

const char bilibiliMarker[] = "bilibili.com/";

template <size_t N>
bool startsWithAny(const QString &text, const char *const (&prefixes)[N])
{
    for (const char *prefix : prefixes) {
        if (text.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString supportAddress()
{
    return getSettingValue(QStringLiteral("SupportEmail"), QStringLiteral("support@tovanix.com"));
}

// The lines of a multi-line paste worth adding: trimmed, not empty, first
// occurrence only, web links only.
QStringList linksOfPaste(const QString &text)
{
    QStringList parts = text.split(QStringLiteral("\r\n"));
    if (parts.size() < 2)
        parts = text.split(QLatin1Char('\n'));
    QStringList links;
    QSet<QString> taken;
    for (const QString &part : qAsConst(parts)) {
        const QString link = part.trimmed();
        if (link.isEmpty() || taken.contains(link))
            continue;
        if (!link.startsWith(QLatin1String("http")) && !link.startsWith(QLatin1String("www")))
            continue;
        taken.insert(link);
        links << link;
    }
    return links;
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
    pasteQueue = linksOfPaste(text);
    pasteIndex = 0;
    pasteTimer->start(pasteIntervalMs);
    PageHost::instance().showLoading(true, QString());
}

void DLManagerWidget::pastetimer_slots()
{
    // A dialog of addURL spins a nested event loop; its ticks must not add.
    if (!pasteLock.tryLockForWrite())
        return;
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
    const bool flag = pasteIndex < flaggedHead || pasteIndex == pasteQueue.size() - 1;
    ++pasteIndex;
    PageHost::instance().showLoading(true, tr("Loading...") + QString::number(pasteIndex) + " / " + QString::number(pasteQueue.size()));
    addURL(entry, flag);
    pasteLock.unlock();
}

// Every link the user gives (paste, download again) goes through here and is
// recorded in the history once the list has taken it.
bool DLManagerWidget::addURL(const QString &url, bool flag)
{
    const QString u = normalizeYoutubeUrl(url.trimmed());
    if (!isSupportedUrl(u))
        return false;
    applySpeedLimit();
    const bool isList = askBilibiliList(u);
    // Two items of one link would share their working files.
    if (dlListWidget->isUrlQueued(u)) {
        showStatusNotice(tr("The link is analyzing or downloading now, Please wait the process finished."));
        return false;
    }
    DLItemData *item = dlListWidget->addItem(u, flag, isList);
    item->m_info->rowid = addUrlToDatabase(u);
    updateStatusInfo();
    downloadingButton_slots();
    return true;
}

QString DLManagerWidget::normalizeYoutubeUrl(const QString &url)
{
    if (!startsWithAny(url, youtubePrefixes))
        return url;
    const QUrl parsed(url, QUrl::TolerantMode);
    const QUrlQuery query(parsed.query());
    if (!query.hasQueryItem(QStringLiteral("list")))
        return url;
    const QString v = query.queryItemValue(QStringLiteral("v"));
    const QString list = query.queryItemValue(QStringLiteral("list"));

    QUrl clip = parsed.adjusted(QUrl::RemoveQuery);
    if (!v.isEmpty())
        clip.setQuery(QStringLiteral("v=") + v);
    const QString clipForm = clip.toString().replace(QLatin1String("/playlist?"), QLatin1String("/watch?"));
    QUrl whole = parsed.adjusted(QUrl::RemoveQuery);
    if (!list.isEmpty())
        whole.setQuery(QStringLiteral("list=") + list);
    const QString listForm = whole.toString().replace(QLatin1String("/watch?"), QLatin1String("/playlist?"));

    if (v.isEmpty()
        && (clipForm.endsWith(QLatin1String("/watch"), Qt::CaseInsensitive)
            || clipForm.endsWith(QLatin1String("/playlist"), Qt::CaseInsensitive)))
        return listForm;
    qDebug("tmpstr1=%s", qPrintable(clipForm));
    qDebug("tmpstr2=%s", qPrintable(listForm));
    return askListQuestion() ? listForm : clipForm;
}

bool DLManagerWidget::askListQuestion()
{
    CheckQURLItem dialog(nullptr);
    PageHost::instance().centerDialog(&dialog);
    dialog.initUI();
    dialog.exec();
    return dialog.choice != 0;
}

bool DLManagerWidget::isSupportedUrl(const QString &url)
{
    QString rest;
    bool hasPrefix = false;
    for (const char *prefix : addressPrefixes) {
        if (url.startsWith(QLatin1String(prefix))) {
            rest = url.mid(int(qstrlen(prefix)));
            hasPrefix = true;
            break;
        }
    }
    if (!hasPrefix) {
        showMessage(tr("No Links in Clipboard. Please copy a link from the browser."), tr("Close"));
        return false;
    }
    if (acceptAnySite || startsWithAny(rest, siteTableA))
        return true;
    const int dot = rest.indexOf(QLatin1Char('.'));
    if (dot > 0 && startsWithAny(rest.mid(dot + 1), siteTableB))
        return true;
    showMessage(tr("This URL can't be supported.  Please send the URL to ") + supportAddress()
                    + tr(",  our developer team will solve the problem ASAP."),
                tr("Close"));
    return false;
}

bool DLManagerWidget::askBilibiliList(const QString &url)
{
    if (url.indexOf(QLatin1String(bilibiliMarker)) <= 0)
        return false;
    const auto after = [&url](const char *text) { return url.indexOf(QLatin1String(text)) > 0; };
    const bool parts = after("/av") && after("p=");
    const bool episodes = after("/bangumi/play/") && (after("ep") || after("ss"));
    if (!parts && !episodes)
        return false;
    return askListQuestion();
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
    if (addURL(entry->url, true))
        finishedListWidget->removeEntry(entry);
}

bool DLManagerWidget::readdItem(DLItemInfo *record, bool)
{
    dlListWidget->addItemFromRecord(record);
    updateStatusInfo();
    downloadingButton_slots();
    return true;
}
