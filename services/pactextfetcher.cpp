/*
 * Fetches proxy auto-configuration texts with a blocking call. fetchOnce answers repeated
 * addresses from a hash shared by the whole process, and it holds the mutex during the fetch as
 * well, so concurrent callers wait one after another and each address is fetched at most once,
 * failures included, as empty text. fetch checks the address, then runs fetchInThisThread on a new
 * QThread and waits for it, so the network manager, the reply and the event loop all live on that
 * thread.
 */
#include "services/pactextfetcher.h"

#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {
QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, QString> &cache()
{
    static QHash<QString, QString> texts;
    return texts;
}

bool isAllowedScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file");
}

// Runs on a thread of its own, so that the caller's event loop is not
// re-entered while it waits.
QString fetchInThisThread(const QUrl &url)
{
    QNetworkAccessManager manager;
    manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = manager.get(request);
    // Buffering one byte past the limit lets a body that is too long show up as maxBytes + 1
    // bytes, which is then refused rather than cut to fit.
    reply->setReadBufferSize(PacTextFetcher::maxBytes + 1);

    QEventLoop loop;
    bool tooLarge = false;
    // Progress past the limit aborts the reply, and tooLarge makes the aborted reply count as a
    // failure.
    QObject::connect(reply, &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > PacTextFetcher::maxBytes) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Aborting makes the reply finish, and finishing quits the loop; the timer dies with the loop
    // when the function returns.
    QTimer::singleShot(PacTextFetcher::timeoutMs, &loop, [reply] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec();

    QString text;
    if (!tooLarge && reply->error() == QNetworkReply::NoError) {
        const QByteArray body = reply->read(PacTextFetcher::maxBytes + 1);
        if (body.size() <= PacTextFetcher::maxBytes)
            text = QString::fromUtf8(body);
    }
    delete reply;
    return text;
}
}

QString PacTextFetcher::fetchOnce(const QString &address)
{
    QMutexLocker locker(&cacheMutex());
    auto found = cache().constFind(address);
    if (found != cache().constEnd())
        return found.value();
    const QString text = fetch(address);
    cache().insert(address, text);
    return text;
}

void PacTextFetcher::clearCache()
{
    QMutexLocker locker(&cacheMutex());
    cache().clear();
}

QString PacTextFetcher::fetch(const QString &address)
{
    // fromUserInput also turns a bare host into an http URL and a local path into a file URL, so
    // the scheme check applies to both.
    const QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || !isAllowedScheme(url))
        return QString();
    QString text;
    // Capturing text by reference is valid because wait() returns only once the thread has ended.
    QThread *worker = QThread::create([&text, url] { text = fetchInThisThread(url); });
    worker->start();
    worker->wait();
    delete worker;
    return text;
}
