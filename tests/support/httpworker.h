#pragma once

#include <QObject>

class LocalHttpServer;
class QTcpServer;

// Lives on the server thread: accepts connections for a LocalHttpServer.
class HttpWorker : public QObject
{
    Q_OBJECT
public:
    explicit HttpWorker(LocalHttpServer *server);

    // Called on the server thread. Returns the port, 0 on failure.
    quint16 listen();
    // Called on the server thread: closes the listener and every connection.
    void shutdown();

private:
    void acceptConnections();

    LocalHttpServer *m_server;
    QTcpServer *m_listener = nullptr;
};
