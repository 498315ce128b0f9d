/*
 * Installs and starts the built program as a separate process, then waits by polling, every
 * kPollMs at most, for outward signs of its state. Windows are found through xdotool, the database
 * lock through fcntl F_GETLK, and folder watches through the inotify lines in /proc fdinfo. The
 * tray helpers build on each other: OpenTrayMenu waits for a settled icon and records the visible
 * windows. It then right-clicks the icon's centre and lets WaitForNewWindow report the first
 * window that was not in that list.
 */
#include "ProgramProcess.h"

#include "Waits.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The X tools and /proc are asked at most this often.
constexpr int kPollMs = 50;
} // namespace

void InstallProgramInto(const QString& folder) {
    const QString target = folder + QStringLiteral("/kelbo-wallpaper");
    // QFile::copy fails when the target exists, so any earlier copy is removed first.
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(KELBO_PROGRAM_FILE), target));
    // Adds the owner's execute bit so StartProgram can run the copy.
    QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::ExeOwner);
}

void StartProgram(QProcess& process, const QString& folder, const QStringList& extraEnvironment) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : extraEnvironment) {
        // A pair without '=' gives eq = -1, so left(-1) and mid(0) both yield the whole pair, used
        // as name and value.
        const int eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process.setProcessEnvironment(env);
    // The program's stderr goes to the test's own output; stdout stays readable on the process.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(folder + QStringLiteral("/kelbo-wallpaper"), {});
    ASSERT_TRUE(process.waitForStarted(10000));
}

QString Xdotool(const QStringList& arguments, int timeoutMs) {
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    // A tool that hangs is killed and reads as an empty result, the same as no match.
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

QString WaitForWindow(const QString& title, int timeoutMs) {
    QString found;
    WaitUntil(
        [&] {
            // xdotool treats the name as a regular expression, so the title is escaped and
            // anchored to match only that exact title.
            found = Xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                             QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')},
                            3000);
            return !found.isEmpty();
        },
        timeoutMs, kPollMs);
    // When several windows match, only the first id is returned.
    return found.section(QLatin1Char('\n'), 0, 0);
}

bool WaitForDatabaseLock(qint64 pid, const QString& databaseFile, int timeoutMs) {
    return WaitUntil(
        [&] {
            const int fd = ::open(QFile::encodeName(databaseFile).constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) return false;
            // The program reads the file (a shared lock) before it takes it for itself (an exclusive
            // lock, which conflicts even with reading): would a read lock conflict, and with whom?
            struct flock probe {};
            probe.l_type = F_RDLCK;
            probe.l_whence = SEEK_SET;
            // A read probe meets only a write lock, so this is true once the program holds the
            // file exclusively, and only when that lock is the program's own.
            const bool held =
                ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK && probe.l_pid == pid;
            ::close(fd);
            return held;
        },
        timeoutMs, kPollMs);
}

bool WaitForTrayIcon(qint64 pid, int timeoutMs) {
    // The program's only window that is ever viewable without the user is its icon, once the tray
    // host has embedded it.
    return WaitUntil(
        [&] {
            return !Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--pid"), QString::number(pid)},
                            3000)
                        .isEmpty();
        },
        timeoutMs, kPollMs);
}

bool WaitForFolderWatch(qint64 pid, const QString& folder, int timeoutMs) {
    struct stat info {};
    // When the folder cannot be examined, the wait fails at once.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) return false;
    // An inotify descriptor lists each watch with the inode it watches (in hexadecimal).
    const QByteArray inode = "ino:" + QByteArray::number(static_cast<qulonglong>(info.st_ino), 16) + ' ';
    const QString fdinfo = QStringLiteral("/proc/%1/fdinfo").arg(pid);
    return WaitUntil(
        [&] {
            for (const QString& fd : QDir(fdinfo).entryList(QDir::Files)) {
                QFile file(fdinfo + QLatin1Char('/') + fd);
                // A descriptor closed between the listing and the open is skipped.
                if (!file.open(QIODevice::ReadOnly)) continue;
                for (const QByteArray& line : file.readAll().split('\n'))
                    if (line.startsWith("inotify ") && line.contains(inode)) return true;
            }
            return false;
        },
        timeoutMs, kPollMs);
}

QStringList VisibleWindows(qint64 pid) {
    return Xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                    QString::number(pid)},
                   3000)
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString WaitForPlacedTrayIcon(qint64 pid, QRect* place, int timeoutMs) {
    QString icon;
    QRect last;
    const auto geometry = [](const QString& id) {
        QMap<QString, int> values;
        for (const QString& line :
             Xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), id})
                 .split(QLatin1Char('\n')))
            values.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1).toInt());
        return QRect(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")),
                     values.value(QStringLiteral("WIDTH")), values.value(QStringLiteral("HEIGHT")));
    };
    // The icon is the program's one small viewable window; its windows open meanwhile are larger.
    const auto iconSized = [](const QRect& r) { return r.width() > 8 && r.width() < 64 && r.height() < 64; };
    const bool placed = WaitUntil(
        [&] {
            QString found;
            QRect now;
            for (const QString& id : VisibleWindows(pid)) {
                now = geometry(id);
                if (iconSized(now)) {
                    found = id;
                    break;
                }
            }
            if (found.isEmpty()) return false;
            // The icon counts as settled only when the same id has the same geometry on two polls
            // in a row, so an icon the tray host is still moving is not reported.
            const bool settled = icon == found && now == last;
            icon = found;
            last = now;
            return settled;
        },
        timeoutMs, kPollMs);
    if (!placed) return {};
    // place is written only on success.
    if (place) *place = last;
    return icon;
}

QString OpenTrayMenu(qint64 pid, QStringList* before, QString* why) {
    QRect icon;
    if (WaitForPlacedTrayIcon(pid, &icon).isEmpty()) {
        if (why) *why = QStringLiteral("no tray icon");
        return QString();
    }
    const QStringList shown = VisibleWindows(pid);
    if (before) *before = shown;
    // Moves the pointer to the icon's centre, then clicks button 3, the right button.
    Xdotool({"mousemove", QString::number(icon.center().x()), QString::number(icon.center().y())});
    Xdotool({"click", "3"});
    const QString menu = WaitForNewWindow(pid, shown);
    if (menu.isEmpty() && why) *why = QStringLiteral("no tray menu");
    return menu;
}

QString WaitForNewWindow(qint64 pid, const QStringList& before, int timeoutMs) {
    QString found;
    WaitUntil(
        [&] {
            for (const QString& id : VisibleWindows(pid))
                if (!before.contains(id)) found = id;
            return !found.isEmpty();
        },
        timeoutMs, kPollMs);
    return found;
}
