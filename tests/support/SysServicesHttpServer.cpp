/*
 * Answers HTTP requests on a loopback port the system picks, choosing a fixed reply by the request
 * path. Each connection gathers its bytes in a socket property until the blank line that ends the
 * headers has arrived. It is then answered once and closed, and that request's User-Agent is kept
 * for LastUserAgent. Everything runs on the creating thread's event loop.
 */
#include "SysServicesHttpServer.h"

#include <QTcpServer>
#include <QTcpSocket>

// Letters step through the alphabet by 7 so the bytes are not all alike: i = 0 gives 'A', i = 1
// gives 'H', i = 4 gives 'A' + 28 % 26 = 'C'.
QByteArray SysServicesHttpServer::Body2500() {
    QByteArray body;
    body.reserve(2500);
    for (int i = 0; i < 2500; ++i) body.append(static_cast<char>('A' + (i * 7) % 26));
    return body;
}

SysServicesHttpServer::SysServicesHttpServer() : m_server(std::make_unique<QTcpServer>()) {
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                // A request may arrive in pieces, so the bytes so far live on the socket itself.
                // The "answered" flag keeps bytes that come after the headers from sending a
                // second reply.
                QByteArray request = socket->property("request").toByteArray() + socket->readAll();
                socket->setProperty("request", request);
                if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
                socket->setProperty("answered", true);
                const QList<QByteArray> lines = request.split('\n');
                for (const QByteArray& line : lines)
                    if (line.toLower().startsWith("user-agent:")) m_lastAgent = line.mid(11).trimmed();
                const QList<QByteArray> first = lines.value(0).split(' ');
                const QByteArray path = first.value(1);
                if (path == "/silent") return;
                QByteArray body = Body2500();
                QByteArray status = "200 OK";
                qsizetype length = body.size();
                // /partial keeps Content-Length at 2500 while sending only the first 1000 bytes,
                // so the client sees the connection close short.
                if (path == "/partial") {
                    body = body.left(1000);
                } else if (path != "/file2500") {
                    status = "404 Not Found";
                    body = "<html><body>Not Found</body></html>";
                    length = body.size();
                }
                socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/octet-stream\r\n" +
                              "Content-Length: " + QByteArray::number(length) +
                              "\r\nConnection: close\r\n\r\n");
                socket->write(body);
                socket->disconnectFromHost();
            });
        }
    });
}

SysServicesHttpServer::~SysServicesHttpServer() = default;

quint16 SysServicesHttpServer::Port() const {
    return m_server->serverPort();
}

QString SysServicesHttpServer::Url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path);
}

// Nothing listens on the port once the probe closes, so a connection to this address is expected
// to be refused.
QString SysServicesClosedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/file2500").arg(port);
}
