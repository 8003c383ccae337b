#pragma once

#include <QDialog>
#include <QTimer>
#include <QVector>

class MyPushButton;
class MyTempButton2;
class QLabel;
class QMovie;
class QNetworkAccessManager;
class QNetworkReply;

// The program update dialog: asks the maker's update service for the latest
// version, once a day on its own and whenever the menu asks, and offers the
// download page when a newer version exists. The program never downloads or
// installs itself.
class UpdateWidget : public QDialog
{
    Q_OBJECT
public:
    explicit UpdateWidget(QWidget *parent = nullptr);

    // Look, texts and the result of the last check.
    void updateDialogText();
    // Shows the busy state and sends the request half a second later.
    void startCheck(bool automatic);
    void requestVersion(const QString &url);
    // The three fields of a version text "a.b.c" (white space around it
    // allowed); empty for anything else.
    static QVector<int> versionNumber(const QString &text);
    // Judges latestVersion: newer, or a failed check when it is no version.
    void compareVersion();

    // The service's answer of the last check, cut at the first NUL byte.
    QString latestVersion;
    bool newer = false;
    // No usable answer: no reply in time, an error status or no version.
    bool checkFailed = false;
    bool automatic = false;
    QNetworkReply *reply = nullptr;
    QTimer timeoutTimer;
    QWidget *backgroundWidget;
    MyPushButton *closeButton;
    QLabel *messageLabel;
    QLabel *busyLabel;
    QMovie *busyMovie;
    MyTempButton2 *updateButton;
    MyTempButton2 *remindButton;

    static constexpr int timeoutMs = 5000;

public slots:
    void closeButton_slots();
    void updateButton_slots();
    void remindButton_slots();
    void fristCheckVer_slots();
    void downhtmlfinished_slots();
    void updateCheck_slots();

private:
    void placeChildren();
    void showResult();
    void setButtonsVisible(bool visible);
    // Aborts and forgets a request still under way.
    void dropReply();
    QString answerText(QNetworkReply *finished) const;

    QNetworkAccessManager *m_network;
};
