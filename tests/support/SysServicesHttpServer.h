#pragma once
// A small HTTP server on 127.0.0.1 for download tests. It runs on the thread that creates it, so it
// answers while a download blocks that thread in its local event loop.
//   /file2500  200 with 2,500 bytes (SysServicesHttpServer::Body2500())
//   /missing   404 with a small error page
//   /silent    accepts and reads the request, never answers
//   /partial   200 announcing 2,500 bytes, sends 1,000 and closes the connection
//   anything else: 404

#include <QByteArray>
#include <QString>
#include <memory>

class QTcpServer;

class SysServicesHttpServer {
public:
    SysServicesHttpServer();
    ~SysServicesHttpServer();

    quint16 Port() const;
    QString Url(const QString& path) const;
    // The User-Agent of the last request, "" before any.
    QByteArray LastUserAgent() const { return m_lastAgent; }
    static QByteArray Body2500();

private:
    std::unique_ptr<QTcpServer> m_server;
    QByteArray m_lastAgent;
};

// An address on loopback where nothing listens (a port that was just taken and released).
QString SysServicesClosedPortUrl();
