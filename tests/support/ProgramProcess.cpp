#include "ProgramProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

void InstallProgramInto(const QString& folder) {
    const QString target = folder + QStringLiteral("/kelbo-wallpaper");
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELBO_DIST_DIR "/kelbo-wallpaper"), target));
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
}

void StartProgram(QProcess& process, const QString& folder, const QStringList& extraEnvironment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment) {
        const int eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(folder + QStringLiteral("/kelbo-wallpaper"), {});
    ASSERT_TRUE(process.waitForStarted(10000));
}

QString Xdotool(const QStringList& arguments, int timeoutMs) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString WaitForWindow(const QString& title, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        const QString found =
            Xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                     QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
                    3000);
        if (!found.isEmpty()) return found.split(QLatin1Char('\n')).first();
        QThread::msleep(100);
    }
    return {};
}
