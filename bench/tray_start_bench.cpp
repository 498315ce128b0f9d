// From start to tray icon: the wallpaper program (a copy of build/dist, its own settings) against a
// minimal Qt program that only shows a tray icon (bench/minimal_tray.cpp), side by side in one run.
// Each sample starts one program, times until its icon sits in the tray and is shown, and ends it
// again; the two alternate, and the ratio is taken per pair (median, minimum, maximum). Opening the
// encrypted database (the key check, whose cost the file format fixes) is timed on its own, the first
// time in a fresh process as at start, once right before each pair so that it meets the same load, and its
// median is taken off the program's side for the limit: at most 1.5 x the minimal program (MISSED
// when not met). Both programs see the same session bus: where there is none, the minimal one would
// otherwise start a bus helper on every start (the wallpaper program never does).
//
// Needs an X server with a tray host:   tests/support/run-under-xvfb build/bench/tray_start_bench [samples]
#include "BenchSupport.h"
#include "MakeDatabase.h"
#include "core/Startup.h"
#include "core/data/uData.h"
#include "platform/SessionBus.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

// Xlib (also under XDisplayWatch.h) comes after Qt, whose headers it would break.
#include "XDisplayWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Watches the display for a program's window being docked into the tray and shown.
class TrayWatch : public XDisplayWatch {
public:
    TrayWatch() : XDisplayWatch(SubstructureNotifyMask) {
        if (m_display) m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
    }

    bool TrayPresent() const {
        if (!m_display) return false;
        const QByteArray name = "_NET_SYSTEM_TRAY_S" + QByteArray::number(DefaultScreen(m_display));
        return XGetSelectionOwner(m_display, XInternAtom(m_display, name.constData(), False)) != None;
    }

    // True once a window of the process has been taken into the tray (reparented away from the root
    // window) and is viewable; false after timeoutMs.
    bool WaitForIcon(qint64 pid, int timeoutMs) {
        Window icon = None;
        return WaitFor(timeoutMs, [&](const XEvent& event) {
            if (event.type == ReparentNotify && event.xreparent.parent != m_root &&
                PidOf(event.xreparent.window) == pid) {
                icon = event.xreparent.window;
                XSelectInput(m_display, icon, StructureNotifyMask);
                XWindowAttributes attributes;
                return XGetWindowAttributes(m_display, icon, &attributes) &&
                       attributes.map_state == IsViewable;
            }
            return event.type == MapNotify && icon != None && event.xmap.window == icon;
        });
    }

private:
    long PidOf(Window window) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data) XFree(data);
        return pid;
    }

    Atom m_pidAtom = None;
};

bool CopyFolder(const QString& from, const QString& to) {
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (it.fileName() == QLatin1String("data.db")) {
            // The user's list and settings stay where they are; the copy gets the shipped ones.
            continue;
        } else if (!QFile::copy(path, target)) {
            return false;
        }
    }
    return true;
}

// Starts the program and times until its icon is in the tray; -1 when it never shows.
double StartToIcon(TrayWatch& watch, const QString& program, const QString& folder) {
    watch.Drain();
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    double ms = -1;
    if (process.waitForStarted(10000) && watch.WaitForIcon(process.processId(), 20000))
        ms = timer.nsecsElapsed() / 1e6;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return ms;
}

// Opens data.db in a process of its own (this program with --open) and returns how long the open
// took there; -1 when it failed.
double KeyCheck(const QString& folder) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--open"), folder});
    child.waitForFinished(30000);
    bool ok = false;
    const double ms = child.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 ? ms : -1;
}

} // namespace

int main(int argc, char** argv) {
    // The child that opens data.db once, as the program does at start, and prints how long it took.
    if (argc == 3 && QByteArray(argv[1]) == "--open") {
        QCoreApplication app(argc, argv);
        QElapsedTimer timer;
        timer.start();
        const bool ok = OpenDataModule(QString::fromLocal8Bit(argv[2]) + QLatin1Char('/'));
        std::printf("%.3f\n", timer.nsecsElapsed() / 1e6);
        return ok ? 0 : 1;
    }
    // The programs started from here inherit the bus this decides on, as the wallpaper program would
    // decide it for itself.
    platform::UseSessionBusOnlyWhenPresent();
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    TrayWatch watch;
    if (!watch.TrayPresent()) {
        std::fprintf(stderr, "No tray host on this display. Run it as:\n"
                             "  tests/support/run-under-xvfb build/bench/tray_start_bench [samples]\n");
        return 1;
    }
    QTemporaryDir folder;
    if (!CopyFolder(QStringLiteral(KELBO_DIST_DIR), folder.path())) {
        std::fprintf(stderr, "Cannot copy the program folder %s\n", KELBO_DIST_DIR);
        return 1;
    }
    try {
        MakeDatabase({folder.filePath(QStringLiteral("data.db")), {}, {}, {}, {}});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot write the copy's database: %s\n", e.what());
        return 1;
    }
    const QString ours = folder.filePath(QStringLiteral("kelbo-wallpaper"));
    const QString minimal = QStringLiteral(KELBO_MINIMAL_TRAY);

    // The key check: opening the encrypted database as start-up does, the first time in a process of
    // its own (the program pays the database library's set-up with it). Its cost is fixed by the file
    // format, so it is taken off the program's side for the limit.
    std::vector<double> openMs;
    auto keyCheck = [&] {
        const double ms = KeyCheck(folder.path());
        if (ms >= 0) openMs.push_back(ms);
        return ms >= 0;
    };
    if (!keyCheck()) {
        std::fprintf(stderr, "Cannot open the program's database.\n");
        return 1;
    }
    openMs.clear();

    // Once each unmeasured: programs and libraries in the page cache.
    StartToIcon(watch, ours, folder.path());
    StartToIcon(watch, minimal, folder.path());
    // A key check comes right before each pair, so that it meets the same load as the pair.
    int starts = 0;
    auto timed = [&](const QString& program) {
        if (starts++ % 2 == 0 && !keyCheck()) return -1.0;
        return StartToIcon(watch, program, folder.path());
    };
    const bench::Pairs pairs = bench::Alternate(
        samples, [&] { return timed(ours); }, [&] { return timed(minimal); });
    if (pairs.Failed) {
        std::fprintf(stderr, "A program did not show its tray icon or the database did not open.  MISSED\n");
        return 1;
    }
    const double keyMs = bench::Median(openMs);
    std::vector<double> withoutKey;
    for (size_t i = 0; i < pairs.A.size(); ++i) withoutKey.push_back((pairs.A[i] - keyMs) / pairs.B[i]);

    std::printf("Start to tray icon (%d pairs in alternating order)\n", samples);
    bench::PrintFigure("kelbo-wallpaper (a copy of build/dist)", pairs.A, " ms");
    bench::PrintFigure("minimal Qt tray program", pairs.B, " ms");
    bench::PrintFigure("ratio", pairs.Ratios);
    bench::PrintFigure("opening data.db with its key check, first in a process", openMs, " ms");
    const bool met =
        bench::PrintFigure("ratio with the key check taken off", withoutKey, "", bench::AtMost(1.5));
    return met ? 0 : 1;
}
