#pragma once

#include "platform/toolprocess.h"

#include <QObject>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

// Keeps the downloader tool current without asking: once a day, when the
// tool in use is a week old or more, it asks the maker's tool service for the
// date of its latest build, downloads that build and its detached signature,
// and installs it only when the signature verifies and the build reports a
// date not older than the tool in use. Silent: failures are only logged.
class AutoUpdateYDL : public QObject
{
    Q_OBJECT
public:
    explicit AutoUpdateYDL(QObject *parent = nullptr);

    // The installed build, empty when none is installed.
    QString installedToolPath() const;
    // The day's check; does nothing on a day already checked.
    void dailyCheck();

    void runVersion(int probeMode);
    void checkAge();
    void queryLatestVersion();
    void compareDates();
    void downloadLatestTool();
    // Moves the verified build into place; true when it did.
    bool installTool();

    // The staged download and the installed build in the work folder.
    static const char *const stagedFileName;
    static const char *const installedFileName;
    // Failed downloads after the first that one run still retries.
    static constexpr int maxRetries = 4;

    QNetworkReply *queryReply = nullptr;
    QNetworkReply *fileReply = nullptr;
    QFile *downloadFile = nullptr;
    QString downloadedPath;
    int retries = 0;
    QString installedPath;
    QString currentVersion;
    QString downloadedVersion;
    QString serverVersion;
    // 0 the probe examines the tool in use, 1 the downloaded build.
    int mode = 0;
    ToolProcess probeProcess;

public slots:
    void checkProcess_Finished(int exitCode);
    void htmlfinished_slots(QNetworkReply *reply);
    void downloadfinished_slots(QNetworkReply *reply);
    void downloadreadyRead_slots();
    void restart_download_youtube_slots();
    void signaturefinished_slots(QNetworkReply *reply);

private:
    QNetworkReply *getFromToolHost(const QString &path);
    bool openDownloadFile();
    void downloadFailed(QNetworkReply *reply);
    void verifyAndProbe(const QByteArray &signature);
    void discardDownload();

    QNetworkAccessManager *m_network;
};
