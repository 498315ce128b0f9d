#include "platform/WorkstationLock.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

constexpr int kToolTimeoutMs = 5000;

// Runs a locking tool by its argument list (no shell); true when it ran and reported success.
bool RunTool(const QString& program, const QStringList& arguments) {
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty()) return false;
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(path, arguments);
    if (!process.waitForFinished(kToolTimeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool LockThroughScreenSaver() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("Lock"));
    const QDBusMessage reply = bus.call(call, QDBus::Block, kToolTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool LockWorkstation() {
    // The session manager first (it works on every desktop logind runs), then the desktop's screen
    // saver, then the portable helper script.
    return RunTool(QStringLiteral("loginctl"), {QStringLiteral("lock-session")}) ||
           LockThroughScreenSaver() || RunTool(QStringLiteral("xdg-screensaver"), {QStringLiteral("lock")});
}

} // namespace platform
