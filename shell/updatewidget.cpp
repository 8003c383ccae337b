/*
 * Checks the maker's server for a newer program version and shows the result in a small frameless
 * dialog. A check starts from the menu with the dialog open, or by itself once a day a few seconds
 * after start. startCheck shows the busy animation and, after a short delay, requestVersion sends
 * one GET request while a single-shot timer runs. Whichever comes first, the reply's finished
 * signal or the timer, ends in downhtmlfinished_slots, which reads a short answer, parses it as
 * three dotted numbers and compares it with the program's version. An automatic check that finds a
 * newer version opens the dialog through the main window.
 */
#include "shell/updatewidget.h"

#include "platform/clock.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "widgets/skincolormanager.h"
#include "shell/programversion.h"
#include "shell/tubemainwidget.h"
#include "shell/webaddress.h"
#include "download/downloadoptions.h"
#include "widgets/mypushbutton.h"
#include "widgets/mytempbutton2.h"
#include "widgets/buttonlooks.h"
#include "widgets/uiscale.h"

#include <QLabel>
#include <QMovie>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtDebug>

namespace {
// A version answer is a few bytes; anything longer is not one.
const qint64 kMaxAnswerBytes = 256;
// Both delays pass through Clock::scaledInterval before use.
const int kStartDelayMs = 5800;
const int kRequestDelayMs = 500;

// The live flag, which the settings page shows.
void setLiveAutoCheckFlag(bool enabled)
{
    downloadOptions().autoCheckUpdate = enabled;
}
}

UpdateWidget::UpdateWidget(QWidget *parent)
    : QDialog(parent)
    , m_network(new QNetworkAccessManager(this))
{
    setWindowFlags(Qt::FramelessWindowHint);
    backgroundWidget = new QWidget(this);
    closeButton = new MyPushButton(this);
    messageLabel = new QLabel(this);
    busyLabel = new QLabel(this);
    busyMovie = new QMovie(QStringLiteral(":/images/small_loadimg2.gif"), QByteArray(), this);
    updateButton = new MyTempButton2(this);
    remindButton = new MyTempButton2(this);
    placeChildren();
    applyDialogCloseLook(closeButton);
    busyLabel->setMovie(busyMovie);
    busyLabel->hide();
    setButtonsVisible(false);

    connect(closeButton, SIGNAL(clicked()), this, SLOT(closeButton_slots()));
    connect(updateButton, SIGNAL(clicked()), this, SLOT(updateButton_slots()));
    connect(remindButton, SIGNAL(clicked()), this, SLOT(remindButton_slots()));
    // The daily check is armed here, when the main window builds this dialog at start.
    QTimer::singleShot(Clock::scaledInterval(kStartDelayMs), this, SLOT(fristCheckVer_slots()));
    timeoutTimer.setSingleShot(true);
    // The timeout goes to the same handler as the reply, which tells them apart by whether the
    // timer is still active.
    connect(&timeoutTimer, SIGNAL(timeout()), this, SLOT(downhtmlfinished_slots()));
}

void UpdateWidget::placeChildren()
{
    // The dialog is 380 by 200 scaled. The busy label sits below the message at y 90, and the two
    // 140-wide buttons sit 50 px lower, 20 px either side of the centre: at scale 1, update at x
    // 30 and remind at x 210.
    resize(scaled(380), scaled(200));
    const int w = width();
    const int h = height();
    backgroundWidget->setGeometry(0, 0, w, h);
    closeButton->setButtonGeometry(w - scaled(30), 0, scaled(26), scaled(26));
    messageLabel->setGeometry(scaled(20), scaled(30), w - scaled(40), scaled(60));
    const int busyY = messageLabel->y() + messageLabel->height();
    busyLabel->setGeometry((w - scaled(20)) / 2, busyY, scaled(20), scaled(20));
    busyMovie->setScaledSize(busyLabel->size());
    // Wide enough for "Remind me Later" in bold.
    updateButton->setGeometry(w / 2 - scaled(160), busyY + scaled(50), scaled(140), scaled(34));
    remindButton->setGeometry(w / 2 + scaled(20), busyY + scaled(50), scaled(140), scaled(34));
}

void UpdateWidget::updateDialogText()
{
    const SkinColorManager *skin = SkinColorManager::getInstance();
    backgroundWidget->setStyleSheet(QStringLiteral("QWidget{border: 1px solid %1; background-color:%2;}")
                                        .arg(skin->getColor(QStringLiteral("linecolor")),
                                             skin->getColor(QStringLiteral("rightbgcolor"))));
    applyBorderedButtonLook(remindButton, 1, scaled(13));
    remindButton->setText(tr("Remind me Later"));
    applyBorderedButtonLook(updateButton, 0, scaled(13));
    updateButton->setText(tr("Update Now"));
    messageLabel->setStyleSheet(QStringLiteral("QLabel{font-size:%1px;color:%2;}")
                                    .arg(scaled(12))
                                    .arg(skin->getColor(QStringLiteral("txtcolor_main"))));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    showResult();
}

void UpdateWidget::showResult()
{
    // The buttons show only when a newer version was found; compareVersion never sets newer and
    // checkFailed together.
    setButtonsVisible(newer);
    if (newer)
        messageLabel->setText(tr("A new version is available for %1").arg(QStringLiteral("Tovanix Pomarel")));
    else if (checkFailed)
        messageLabel->setText(tr("Could not check for a new version. Please check the network connection "
                                 "and try again later."));
    else
        messageLabel->setText(tr("The current version is the latest version"));
    messageLabel->show();
}

void UpdateWidget::setButtonsVisible(bool visible)
{
    updateButton->setVisible(visible);
    remindButton->setVisible(visible);
}

void UpdateWidget::startCheck(bool automaticCheck)
{
    // Kept for the answer handler, which opens the dialog itself only after an automatic check.
    automatic = automaticCheck;
    setButtonsVisible(false);
    messageLabel->setText(tr("Check new version..."));
    busyLabel->show();
    busyMovie->start();
    QTimer::singleShot(Clock::scaledInterval(kRequestDelayMs), this, SLOT(updateCheck_slots()));
}

void UpdateWidget::updateCheck_slots()
{
    requestVersion(buildWebUrl(makerUpdateHost() + QStringLiteral("/download/checkupates.php"), QString()));
}

void UpdateWidget::requestVersion(const QString &url)
{
    // Any earlier request still in flight is cut off and disconnected first, so only one reply is
    // tracked at a time.
    dropReply();
    reply = m_network->get(QNetworkRequest(QUrl(url)));
    connect(reply, SIGNAL(finished()), this, SLOT(downhtmlfinished_slots()));
    timeoutTimer.start(Clock::scaledInterval(timeoutMs));
}

void UpdateWidget::dropReply()
{
    if (!reply)
        return;
    QNetworkReply *stale = reply;
    reply = nullptr;
    stale->disconnect(this);
    stale->abort();
    stale->deleteLater();
}

void UpdateWidget::downhtmlfinished_slots()
{
    // Taking the reply and clearing the member first makes any later call for the same request
    // return at once.
    QNetworkReply *finished = reply;
    if (!finished)
        return;
    reply = nullptr;
    finished->disconnect(this);
    // An inactive timer means it has fired, so this call is the timeout. The abort then leaves the
    // reply with an error, answerText returns empty text, and compareVersion reports a failed
    // check.
    const bool timedOut = !timeoutTimer.isActive();
    timeoutTimer.stop();
    if (timedOut) {
        qDebug() << "Version check: no answer within" << timeoutMs << "ms";
        finished->abort();
    }
    latestVersion = answerText(finished);
    finished->deleteLater();
    busyLabel->hide();
    busyMovie->stop();
    compareVersion();
    updateDialogText();
    // A check from the menu runs inside the already open dialog and only refreshes its text.
    if (automatic && newer)
        getMainWidget()->showUpdateWidget(false);
}

QString UpdateWidget::answerText(QNetworkReply *finished) const
{
    if (finished->error() != QNetworkReply::NoError) {
        qDebug() << "Version check failed:" << finished->error() << finished->errorString();
        return QString();
    }
    // At most kMaxAnswerBytes of the body are read; any network error gives an empty string.
    return QString::fromUtf8(cutAtNul(finished->read(kMaxAnswerBytes)));
}

QVector<int> UpdateWidget::versionNumber(const QString &text)
{
    // Matches exactly three dot-separated runs of 1 to 9 digits after trimming: " 4.2.10\n" gives
    // {4,2,10}, while "4.2" or "v4.2.10" give an empty vector. Nine digits keep each field within
    // int.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,9})\\.(\\d{1,9})\\.(\\d{1,9})$"));
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt()};
}

void UpdateWidget::compareVersion()
{
    const QVector<int> latest = versionNumber(latestVersion);
    // An empty or malformed answer marks the check failed.
    checkFailed = latest.isEmpty();
    // Field by field: 4.2.10 is newer than 4.2.6, 4.1.20 older.
    newer = !checkFailed && versionNumber(QLatin1String(kProgramVersion)) < latest;
    if (checkFailed)
        qDebug() << "Version check: unusable answer" << latestVersion.left(40);
}

void UpdateWidget::fristCheckVer_slots()
{
    // Only the exact value NO turns automatic checks off; a missing setting counts as YES.
    if (getSettingValue(QStringLiteral("AutoCheckUpdate"), QStringLiteral("YES")) == QLatin1String("NO")) {
        setLiveAutoCheckFlag(false);
        return;
    }
    setLiveAutoCheckFlag(true);
    const QString today = Clock::today().toString(QStringLiteral("MM-dd-yyyy"));
    const QString lastCheck = getSettingValue(QStringLiteral("LastCheckUpdateTime"));
    // The date is stored as MM-dd-yyyy text and compared for equality, so this path checks at most
    // once per calendar day.
    if (!lastCheck.isEmpty() && lastCheck == today)
        return;
    // Stored before the answer, so a failed check still counts for the day.
    setSettingValue(QStringLiteral("LastCheckUpdateTime"), today);
    startCheck(true);
}

void UpdateWidget::updateButton_slots()
{
    getMainWidget()->openWebPage(makerUpdateHost() + QStringLiteral("/download/index.php"), QString());
}

void UpdateWidget::closeButton_slots()
{
    // Closing only hides the dialog and stores nothing.
    hide();
}

void UpdateWidget::remindButton_slots()
{
    // Remind me Later only hides the dialog and stores nothing.
    hide();
}
