/*
 * Runs the downloader update as a chain of asynchronous steps linked by process and network
 * signals: a --version probe of the tool in use, an age check, a date query, the build download,
 * its detached signature, a --version probe of the verified build, then installation. One probe
 * process serves both probes, and the mode field tells its finish handler which one ended. The
 * version fields carry dates from step to step. Failures end the chain, some with a log line; only
 * a failed download or signature fetch schedules another attempt.
 */
#include "shell/autoupdateydl.h"

#include "platform/atomicreplace.h"
#include "platform/clock.h"
#include "services/folders.h"
#include "services/formatting.h"
#include "services/settingsstore.h"
#include "services/toolpaths.h"
#include "shell/toolsignature.h"
#include "shell/webaddress.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QtDebug>

namespace {
// Versions and the server's answer are read as dates in this format and compared as QDate values,
// never as text.
const QString kDateFormat = QStringLiteral("yyyy.MM.dd");
// A tool whose version date is newer than this many days skips the server query for the day.
const int kMinimumAgeDays = 7;
const int kRetryDelayMs = 1000;
// The date answer is 10 bytes and a detached signature 64; a longer answer
// is neither.
const qint64 kMaxAnswerBytes = 1024;

QDate parseDate(const QString &text)
{
    return QDate::fromString(text, kDateFormat);
}

// text when it is a valid date, else empty.
QString validDateOrEmpty(const QString &text)
{
    return parseDate(text).isValid() ? text : QString();
}
}

const char *const AutoUpdateYDL::stagedFileName = "update-dl";
const char *const AutoUpdateYDL::installedFileName = "ytdllast";

AutoUpdateYDL::AutoUpdateYDL(QObject *parent)
    : QObject(parent)
    , m_network(new QNetworkAccessManager(this))
{
    // Both probes end in the same slot, which reads the mode set by runVersion to decide whether
    // the output is the current or the downloaded version.
    connect(&probeProcess, SIGNAL(finished(int, QProcess::ExitStatus)), this, SLOT(checkProcess_Finished(int)));
    const QString stored = getSettingValue(QStringLiteral("LastYoutubeDL"));
    // A stored path is taken only while its file still exists; otherwise installedToolPath reports
    // no installed build.
    if (!stored.isEmpty() && QFileInfo::exists(stored))
        installedPath = stored;
}

QString AutoUpdateYDL::installedToolPath() const
{
    return installedPath;
}

void AutoUpdateYDL::dailyCheck()
{
    const QString today = Clock::today().toString(kDateFormat);
    if (getSettingValue(QStringLiteral("LastCheckDate")) == today)
        return;
    // Stored first, so a failed check still counts for the day.
    setSettingValue(QStringLiteral("LastCheckDate"), today);
    // Mode 0 starts the chain with the tool in use.
    runVersion(0);
}

void AutoUpdateYDL::runVersion(int probeMode)
{
    mode = probeMode;
    const QString program = mode == 0 ? getYoutubedlPath() : downloadedPath;
    // With no program found, the chain ends here without a log line.
    if (program.isEmpty() || !QFileInfo::exists(program))
        return;
    probeProcess.startTool(program, {QStringLiteral("--version")});
}

void AutoUpdateYDL::checkProcess_Finished(int)
{
    // Output is cut at the first NUL byte, trimmed, and its first 10 characters (the length of a
    // date in kDateFormat) kept. An unparsable version leaves the field empty: checkAge then still
    // queries, but compareDates stops, so no download follows.
    const QString version = validDateOrEmpty(
        QString::fromUtf8(cutAtNul(probeProcess.readAllStandardOutput())).trimmed().left(10));
    if (mode == 0) {
        currentVersion = version;
        checkAge();
    } else {
        downloadedVersion = version;
        installTool();
    }
}

void AutoUpdateYDL::checkAge()
{
    const QDate current = parseDate(currentVersion);
    // With a tool dated the 1st and today the 5th, the 1st plus 7 is the 8th, which is later than
    // the 5th, so the check stops; on the 8th the dates are equal and the query goes ahead.
    if (current.isValid() && current.addDays(kMinimumAgeDays) > Clock::today())
        return;
    queryLatestVersion();
}

QNetworkReply *AutoUpdateYDL::getFromToolHost(const QString &path)
{
    return m_network->get(QNetworkRequest(QUrl(makerToolHost() + path)));
}

void AutoUpdateYDL::queryLatestVersion()
{
    queryReply = getFromToolHost(QStringLiteral("/download/youtubedl-last.php"));
    QNetworkReply *reply = queryReply;
    // The lambda captures this reply, so the handler works on the reply it belongs to even after
    // queryReply has changed.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { htmlfinished_slots(reply); });
}

void AutoUpdateYDL::htmlfinished_slots(QNetworkReply *reply)
{
    // deleteLater only queues the deletion, so the reply can still be read for the rest of this
    // call.
    reply->deleteLater();
    queryReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        qDebug() << "Downloader update: date query failed:" << reply->errorString();
        return;
    }
    // At most kMaxAnswerBytes are read, and after trimming the answer must be exactly 10
    // characters long before it is parsed as a date.
    const QString answer = QString::fromUtf8(cutAtNul(reply->read(kMaxAnswerBytes))).trimmed();
    if (answer.length() != 10)
        return;
    serverVersion = validDateOrEmpty(answer);
    compareDates();
}

void AutoUpdateYDL::compareDates()
{
    const QDate current = parseDate(currentVersion);
    const QDate server = parseDate(serverVersion);
    if (!current.isValid() || !server.isValid())
        return;
    // An equal date still downloads, and installTool accepts a build that is not older than the
    // tool in use.
    if (current <= server)
        downloadLatestTool();
}

bool AutoUpdateYDL::openDownloadFile()
{
    const QString workFolder = getWorkTempFolder();
    if (workFolder.isEmpty()) {
        qDebug() << "Downloader update: no private work folder";
        return false;
    }
    downloadedPath = workFolder + QLatin1Char('/') + QLatin1String(stagedFileName);
    // Any leftover staged file is removed first, so the new file starts empty.
    QFile::remove(downloadedPath);
    downloadFile = new QFile(downloadedPath, this);
    // Readable and writable by the user only, and not executable until verified.
    if (!downloadFile->open(QIODevice::WriteOnly)
        || !downloadFile->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        qDebug() << "Downloader update: cannot write" << downloadedPath << downloadFile->errorString();
        discardDownload();
        return false;
    }
    return true;
}

void AutoUpdateYDL::downloadLatestTool()
{
    if (!openDownloadFile())
        return;
    fileReply = getFromToolHost(QStringLiteral("/download/youtubedl-last.exe"));
    QNetworkReply *reply = fileReply;
    connect(reply, SIGNAL(readyRead()), this, SLOT(downloadreadyRead_slots()));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { downloadfinished_slots(reply); });
}

void AutoUpdateYDL::restart_download_youtube_slots()
{
    downloadLatestTool();
}

void AutoUpdateYDL::downloadreadyRead_slots()
{
    // On an error nothing is written; downloadfinished_slots handles the failure.
    if (fileReply->error() != QNetworkReply::NoError) {
        qDebug("found error code:%d %d", fileReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
               int(fileReply->error()));
        return;
    }
    const QByteArray data = fileReply->readAll();
    if (downloadFile->write(data) != data.size()) {
        qDebug() << "Downloader update: cannot write" << downloadedPath << downloadFile->errorString();
        // Aborting makes the reply finish with an error, so downloadfinished_slots discards the
        // file and may retry.
        fileReply->abort();
    }
}

void AutoUpdateYDL::downloadfinished_slots(QNetworkReply *reply)
{
    fileReply = nullptr;
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        downloadFailed(reply);
        return;
    }
    // flush reports a failed write that close alone would not, and the build is used only when
    // every byte reached the file.
    const bool written = downloadFile->flush();
    downloadFile->close();
    if (!written) {
        downloadFailed(reply);
        return;
    }
    // The signature is fetched only after the build is complete on disk, because verification
    // reads the staged file.
    QNetworkReply *signature = getFromToolHost(QStringLiteral("/download/youtubedl-last.exe.sig"));
    connect(signature, &QNetworkReply::finished, this, [this, signature] { signaturefinished_slots(signature); });
}

void AutoUpdateYDL::downloadFailed(QNetworkReply *reply)
{
    qDebug() << "Downloader update: download failed:" << reply->url().path() << reply->errorString();
    discardDownload();
    // The count increases on every failure. Before values 0 to 3 schedule another attempt and 4
    // stops, so one object makes at most five attempts at the build.
    const int before = retries++;
    if (before >= maxRetries)
        return;
    QTimer::singleShot(Clock::scaledInterval(kRetryDelayMs), this, SLOT(restart_download_youtube_slots()));
}

void AutoUpdateYDL::discardDownload()
{
    if (downloadFile) {
        downloadFile->close();
        downloadFile->remove();
        downloadFile->deleteLater();
        downloadFile = nullptr;
    }
    // Removal by path is needed because the file object is already released once verification has
    // passed.
    QFile::remove(downloadedPath);
}

void AutoUpdateYDL::signaturefinished_slots(QNetworkReply *reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        downloadFailed(reply);
        return;
    }
    verifyAndProbe(reply->read(kMaxAnswerBytes));
}

void AutoUpdateYDL::verifyAndProbe(const QByteArray &signature)
{
    QString error;
    // The staged file has no execute permission until this check passes, so an unverified build is
    // never run by the version probe.
    if (!ToolSignature::verifyFile(downloadedPath, signature, ToolSignature::publicKey(), &error)) {
        qWarning() << "Downloader update: refused the downloaded build:" << error;
        discardDownload();
        return;
    }
    // The file was closed in downloadfinished_slots; only the object is released here, and the
    // verified file stays on disk for the probe and install.
    downloadFile->deleteLater();
    downloadFile = nullptr;
    QFile::setPermissions(downloadedPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    runVersion(1);
}

bool AutoUpdateYDL::installTool()
{
    const QDate current = parseDate(currentVersion);
    const QDate downloaded = parseDate(downloadedVersion);
    // Both dates must parse, and a build dated the same as the tool in use is still installed.
    if (!current.isValid() || !downloaded.isValid() || downloaded < current)
        return false;
    // The installed file sits in the same folder as the staged one.
    const QString target = QFileInfo(downloadedPath).absolutePath() + QLatin1Char('/') + QLatin1String(installedFileName);
    // The tool in use stays in place unless the new build replaces it whole.
    if (!replaceFileAtomically(downloadedPath, target)) {
        qDebug() << "Downloader update: cannot install" << target;
        return false;
    }
    installedPath = target;
    // Stored so that getYoutubedlPath and the constructor find this build later, when no tool is
    // present in the program folder.
    setSettingValue(QStringLiteral("LastYoutubeDL"), installedPath);
    qDebug() << "Downloader update: installed the build of" << downloadedVersion;
    return true;
}
