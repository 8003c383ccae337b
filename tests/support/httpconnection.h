#pragma once

#include "tests/support/localhttpserver.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <memory>

class QIODevice;
class QTcpSocket;
class QTimer;

// One client connection of the LocalHttpServer: reads one request, answers
// it (ranges, throttling, delay, stall, hold) and closes.
class HttpConnection : public QObject
{
    Q_OBJECT
public:
    HttpConnection(QTcpSocket *socket, LocalHttpServer *server, QObject *parent);
    ~HttpConnection() override;

private:
    struct ByteRange
    {
        qint64 start = 0;
        qint64 length = 0;
        bool partial = false;
        bool satisfiable = true;
    };

    void readRequest();
    bool parseRequest(const QByteArray &head);
    void answer();
    void answerNotFound();
    void answerOnceReleased();
    void answerEndlessly();
    void sendBody(qint64 length);
    bool openBody();
    ByteRange rangeFor(qint64 size) const;
    // A negative length sends neither Content-Length nor Accept-Ranges.
    void sendHead(int status, const QByteArray &reason, qint64 length,
                  const QList<QPair<QByteArray, QByteArray>> &headers);
    void pump();
    qint64 allowance();
    void finish();

    QTcpSocket *m_socket;
    LocalHttpServer *m_server;
    QByteArray m_buffer;
    LocalHttpServer::Request m_request;
    LocalHttpServer::Route m_route;
    std::unique_ptr<QIODevice> m_body;
    qint64 m_remaining = 0;     // bytes still to send
    qint64 m_stallBudget = -1;  // bytes to send before hanging; -1: no stall
    qint64 m_sent = 0;
    QElapsedTimer m_clock;
    QTimer *m_throttle = nullptr;
    bool m_answered = false;
    bool m_routeTaken = false;  // the route is read for good, no longer held
};
