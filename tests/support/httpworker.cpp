/*
 * Runs on the server thread: listen opens a QTcpServer on the loopback address at a port the
 * system picks, each pending socket becomes an HttpConnection parented to the worker, and shutdown
 * deletes the listener and those connections.
 */
#include "tests/support/httpworker.h"

#include "tests/support/httpconnection.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

HttpWorker::HttpWorker(LocalHttpServer *server)
    : m_server(server)
{
}

quint16 HttpWorker::listen()
{
    m_listener = new QTcpServer(this);
    connect(m_listener, &QTcpServer::newConnection, this, &HttpWorker::acceptConnections);
    if (!m_listener->listen(QHostAddress::LocalHost, 0))
        return 0;
    return m_listener->serverPort();
}

void HttpWorker::shutdown()
{
    delete m_listener;
    m_listener = nullptr;
    qDeleteAll(findChildren<HttpConnection *>(QString(), Qt::FindDirectChildrenOnly));
}

void HttpWorker::acceptConnections()
{
    while (QTcpSocket *socket = m_listener->nextPendingConnection())
        new HttpConnection(socket, m_server, this);
}
