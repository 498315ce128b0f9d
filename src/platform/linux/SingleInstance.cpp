#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace platform {

namespace {
constexpr char kActivate[] = "activate\n";
}

struct SingleInstance::Impl {
    bool another = false;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onActivate;
};

SingleInstance::SingleInstance(const std::string& name) : m_impl(std::make_unique<Impl>()) {
    // An abstract socket: nothing is left behind after a crash, and a live name cannot be taken
    // over. Abstract names are visible to every user, so the user id is part of the name; so is the
    // session's runtime folder, which makes it one copy per user session.
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(name) + '\0' + qgetenv("XDG_RUNTIME_DIR"),
                                 QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    const QString socketName = QStringLiteral("kelbo-%1-%2").arg(QString::fromLatin1(digest)).arg(getuid());

    QLocalSocket probe;
    probe.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    probe.connectToServer(socketName);
    if (probe.waitForConnected(500)) {
        probe.write(kActivate);
        probe.waitForBytesWritten(500);
        probe.disconnectFromServer();
        m_impl->another = true;
        return;
    }

    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    if (!server->listen(socketName)) {
        // Another copy won the race between the probe and the listen.
        m_impl->another = server->serverError() == QAbstractSocket::AddressInUseError;
        return;
    }
    Impl* impl = m_impl.get();
    QObject::connect(server.get(), &QLocalServer::newConnection, server.get(), [impl] {
        while (QLocalSocket* client = impl->server->nextPendingConnection()) {
            QObject::connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            QObject::connect(client, &QLocalSocket::readyRead, client, [impl, client] {
                // Only the one message is understood; anything else is ignored.
                if (client->canReadLine() && client->readLine(64) == kActivate && impl->onActivate)
                    impl->onActivate();
                client->disconnectFromServer();
            });
        }
    });
    m_impl->server = std::move(server);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::AnotherInstanceRunning() const {
    return m_impl->another;
}

void SingleInstance::SetActivateHandler(std::function<void()> handler) {
    m_impl->onActivate = std::move(handler);
}

} // namespace platform
