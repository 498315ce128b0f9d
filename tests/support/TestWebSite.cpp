/*
 * Runs an HTTP server on its own QThread that answers each request from a route a test set for
 * that exact target, or else from a file below the site folder. Tests set routes and read the
 * request log on their own thread, while the server thread calls Lookup and Record; m_lock guards
 * the routes, the request list and the last User-Agent between the two threads. The constructor
 * waits on a semaphore until the server listens, so Root is right as soon as the site exists. The
 * destructor ends the server thread's event loop and waits for it.
 */
#include "TestWebSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

QString ClosedPortRoot() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

QString ClosedPortUrl() {
    return ClosedPortRoot() + QStringLiteral("file2500");
}

QString SampleSiteFolder() {
    return QStringLiteral(KELBO_SOURCE_DIR "/data/site");
}

// Copies only the plain files directly in data/cache and the *.lng files in data/languages.
// QFile::copy does not overwrite, so a file already in the program folder stays as it is.
void AddDownloadFolders(const QString& programFolder) {
    QDir folder(programFolder);
    for (const char* name : {"cache", "languages", "themes"}) folder.mkpath(QString::fromLatin1(name));
    const QDir cache(QStringLiteral(KELBO_SOURCE_DIR "/data/cache"));
    for (const QString& name : cache.entryList(QDir::Files))
        QFile::copy(cache.filePath(name), folder.filePath(QStringLiteral("cache/") + name));
    const QDir languages(QStringLiteral(KELBO_SOURCE_DIR "/data/languages"));
    for (const QString& name : languages.entryList({QStringLiteral("*.lng")}, QDir::Files))
        QFile::copy(languages.filePath(name), folder.filePath(QStringLiteral("languages/") + name));
}

class TestWebSite::Thread : public QThread {
public:
    explicit Thread(TestWebSite& site) : m_site(site) {}
    QSemaphore Ready;
    quint16 Port = 0;

protected:
    void run() override {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        // The constructor reads Port only after acquiring Ready, which orders this write before
        // that read.
        Port = server.serverPort();
        // The server and its sockets are created on this thread, so their signals and every Serve
        // call run inside exec() here, not on the test's thread.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [this, &server] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Serve(socket); });
            }
        });
        Ready.release();
        exec();
    }

private:
    void Serve(QTcpSocket* socket) {
        // The request accumulates across readyRead calls. It is answered once, when the blank line
        // after the headers has arrived, and later bytes are ignored.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
        socket->setProperty("answered", true);
        // Only the header lines are split. The target is the second word of the request line: "GET
        // /a?b=1 HTTP/1.1" gives "/a?b=1".
        const QList<QByteArray> lines = request.left(request.indexOf("\r\n\r\n")).split('\n');
        const QString target = QString::fromLatin1(lines.value(0).trimmed().split(' ').value(1));
        QByteArray userAgent;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("user-agent:")) userAgent = line.mid(11).trimmed();
        // The target is recorded before a route is chosen, so Silent targets and targets answered
        // with 404 appear in Requests too.
        m_site.Record(target, userAgent);

        Route route;
        if (!m_site.Lookup(target, route)) {
            // The folder's file; the query does not matter to a plain file server either.
            const QString path = QUrl::fromPercentEncoding(target.section(QLatin1Char('?'), 0, 0).toLatin1());
            // cleanPath folds ".." away, and the startsWith check below turns a path that leaves
            // the folder, such as "/../x", into a 404.
            const QString file = QDir::cleanPath(m_site.m_folder + QLatin1Char('/') + path);
            QFile f(file);
            if (file.startsWith(m_site.m_folder + QLatin1Char('/')) && QFileInfo(file).isFile() &&
                f.open(QIODevice::ReadOnly)) {
                route.body = f.readAll();
            } else {
                route.status = 404;
                route.body = "<html><body><h1>404 Not Found</h1></body></html>";
            }
        }
        if (route.kind == Route::Silent) return;
        if (route.kind == Route::Endless) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            const QByteArray chunk(64 * 1024, 'x');
            // Keeps about a mebibyte queued: each bytesWritten tops the buffer up in 64 KiB chunks
            // while the socket stays connected, so the data never ends but the queue stays near
            // that size.
            const auto more = [socket, chunk] {
                while (socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 1024 * 1024)
                    socket->write(chunk);
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
            return;
        }
        if (route.kind == Route::Trickle) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nContent-Length: 1000000"
                "\r\nConnection: close\r\n\r\n");
            // The timer is a child of the socket, so it goes away when the socket is deleted after
            // the client disconnects.
            auto* timer = new QTimer(socket);
            QObject::connect(timer, &QTimer::timeout, socket, [socket] { socket->write("x"); });
            timer->start(route.interval);
            return;
        }
        if (route.kind == Route::Unsized) {
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            socket->write(route.body);
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        if (route.kind == Route::Redirect) {
            socket->write("HTTP/1.1 302 Found\r\nLocation: " + route.location.toUtf8() +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->flush();
            socket->disconnectFromHost();
            return;
        }
        // CutOff announces its own length; every other kind announces the real body size. The
        // status text is " OK" below 300 and " Error" otherwise, so 404 gives "HTTP/1.1 404
        // Error".
        const int length =
            route.kind == Route::CutOff ? route.announced : static_cast<int>(route.body.size());
        socket->write(
            "HTTP/1.1 " + QByteArray::number(route.status) + (route.status < 300 ? " OK" : " Error") +
            "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + QByteArray::number(length) +
            "\r\nConnection: close\r\n\r\n");
        socket->write(route.body);
        socket->flush();
        if (route.kind == Route::CutOff && !route.orderly)
            BreakOff(socket);
        else
            socket->disconnectFromHost();
    }

    // Breaks the connection off with a reset, once the client has taken what was sent: a plain close
    // would end it in order, as a server that is done does.
    static void BreakOff(QTcpSocket* socket) {
        // First the buffered bytes are handed to the kernel, waiting up to a second each round.
        // Then SIOCOUTQ is polled for up to two seconds until the kernel reports no unacknowledged
        // bytes, so the client has received the body before the reset.
        while (socket->bytesToWrite() > 0 && socket->waitForBytesWritten(1000)) {
        }
        const int fd = static_cast<int>(socket->socketDescriptor());
        QElapsedTimer clock;
        clock.start();
        int unacknowledged = 0;
        while (::ioctl(fd, SIOCOUTQ, &unacknowledged) == 0 && unacknowledged > 0 && clock.elapsed() < 2000)
            QThread::msleep(1);
        // Lingering with a zero timeout makes the close send a reset instead of an orderly end.
        const linger reset{1, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
    }

    TestWebSite& m_site;
};

TestWebSite::TestWebSite(const QString& folder) : m_folder(QDir::cleanPath(folder)) {
    m_thread = new Thread(*this);
    m_thread->start();
    // Blocks until run() has started listening and stored Port.
    m_thread->Ready.acquire();
    m_port = m_thread->Port;
}

TestWebSite::~TestWebSite() {
    // quit ends exec() on the server thread. The server and its child sockets are destroyed there
    // when run returns, before the delete.
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

QString TestWebSite::Root() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_port);
}

void TestWebSite::Answer(const QString& target, const QByteArray& body, int status) {
    QMutexLocker lock(&m_lock);
    Route route;
    route.body = body;
    route.status = status;
    m_routes.insert(target, route);
}

void TestWebSite::Silent(const QString& target) {
    QMutexLocker lock(&m_lock);
    Route route;
    route.kind = Route::Silent;
    m_routes.insert(target, route);
}

void TestWebSite::CutOff(const QString& target, const QByteArray& body, int announcedLength, bool orderly) {
    QMutexLocker lock(&m_lock);
    Route route;
    route.kind = Route::CutOff;
    route.body = body;
    route.announced = announcedLength;
    route.orderly = orderly;
    m_routes.insert(target, route);
}

void TestWebSite::Unsized(const QString& target, const QByteArray& body) {
    Route route;
    route.kind = Route::Unsized;
    route.body = body;
    Set(target, route);
}

// Every route setter replaces any earlier route for the same target.
void TestWebSite::Set(const QString& target, const Route& route) {
    QMutexLocker lock(&m_lock);
    m_routes.insert(target, route);
}

void TestWebSite::Endless(const QString& target) {
    Route route;
    route.kind = Route::Endless;
    Set(target, route);
}

void TestWebSite::Trickle(const QString& target, int intervalMs) {
    Route route;
    route.kind = Route::Trickle;
    route.interval = intervalMs;
    Set(target, route);
}

void TestWebSite::Redirect(const QString& target, const QString& location) {
    Route route;
    route.kind = Route::Redirect;
    route.location = location;
    Set(target, route);
}

void TestWebSite::Forget(const QString& target) {
    QMutexLocker lock(&m_lock);
    m_routes.remove(target);
}

QStringList TestWebSite::Requests() const {
    QMutexLocker lock(&m_lock);
    return m_requests;
}

void TestWebSite::ClearRequests() {
    QMutexLocker lock(&m_lock);
    m_requests.clear();
}

// Copies the route out under the lock, so the server thread answers from its own copy even if a
// test changes the routes meanwhile.
bool TestWebSite::Lookup(const QString& target, Route& route) const {
    QMutexLocker lock(&m_lock);
    const auto it = m_routes.constFind(target);
    if (it == m_routes.constEnd()) return false;
    route = *it;
    return true;
}

QByteArray TestWebSite::LastUserAgent() const {
    QMutexLocker lock(&m_lock);
    return m_lastUserAgent;
}

void TestWebSite::Record(const QString& target, const QByteArray& userAgent) {
    QMutexLocker lock(&m_lock);
    m_requests += target;
    m_lastUserAgent = userAgent;
}
