// A whole wallpaper change as the user makes it: the "next wallpaper" hotkey pressed (xdotool) until
// the root window names its new pixmap (_XROOTPMAP_ID), with the real program (a copy of build/dist,
// its own database and settings) on a bare X session, against `feh --bg-fill` of the same picture
// from its start to the same moment. A 24-megapixel JPEG on a 3840 x 2160 screen, smart fit, Lanczos.
// The two alternate; the ratio is taken pair by pair. The program's resident memory is read before
// its first change and after its third, once it has gone quiet.
//
// Needs a 4K X server with a tray host:
//   KELBO_XVFB_SCREEN=3840x2160x24 tests/support/run-under-xvfb build/bench/change_bench [samples]
//   [program folder]   (default build/dist; another build's dist folder measures that build)
#include "MakeDatabase.h"
#include "core/Startup.h"
#include "core/data/uData.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

// Xlib (also under XDisplayWatch.h) comes after Qt, whose headers it would break.
#include "BenchSupport.h"
#include "XDisplayWatch.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr double kRatioLimit = 1.0;
constexpr double kMemoryLimit = 0.15;

// A 6000 x 4000 picture with detail everywhere, as a photo has (a flat one compresses to nothing).
QImage Photo(int seed) {
    QImage photo(6000, 4000, QImage::Format_RGB32);
    uint32_t noise = 2463534242u + seed;
    for (int y = 0; y < photo.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int n = static_cast<int>(noise & 31);
            row[x] = qRgb((x / 24 + n + seed * 40) & 0xFF, (y / 16 + n) & 0xFF, ((x + y) / 40 + n) & 0xFF);
        }
    }
    return photo;
}

// The root window's wallpaper property, watched on a connection of this program's own.
class RootWatch : public XDisplayWatch {
public:
    RootWatch() : XDisplayWatch(PropertyChangeMask) {
        if (m_display) m_property = XInternAtom(m_display, "_XROOTPMAP_ID", False);
    }

    // True once the wallpaper property has been set; false after timeoutMs.
    bool WaitForNewPixmap(int timeoutMs) {
        return WaitFor(timeoutMs, [&](const XEvent& event) {
            return event.type == PropertyNotify && event.xproperty.atom == m_property &&
                   event.xproperty.state == PropertyNewValue;
        });
    }

    // Whether another client holds a passive grab of Ctrl+Alt+N (the program's hotkey is in place).
    bool HotkeyTaken() {
        static bool refused;
        refused = false;
        auto* old = XSetErrorHandler([](Display*, XErrorEvent* error) {
            refused = error->error_code == BadAccess;
            return 0;
        });
        const KeyCode key = XKeysymToKeycode(m_display, XK_n);
        XGrabKey(m_display, key, ControlMask | Mod1Mask, m_root, False, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        if (!refused) XUngrabKey(m_display, key, ControlMask | Mod1Mask, m_root);
        XSync(m_display, False);
        XSetErrorHandler(old);
        return refused;
    }

private:
    Atom m_property = None;
};

// A field of /proc/PID/status in KiB; -1 when it cannot be read.
long StatusKiB(qint64 pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size()).trimmed().split(' ').first().toLong();
    return -1;
}

// The processor time the process has used so far, in clock ticks.
long long CpuTicks(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// Waits until the process has used no processor time for a quarter of a second (the end of a change:
// the file written, the memory given back); false after timeoutMs.
bool WaitUntilQuiet(qint64 pid, int timeoutMs) {
    QElapsedTimer timer, quiet;
    timer.start();
    quiet.start();
    long long last = CpuTicks(pid);
    while (timer.elapsed() < timeoutMs) {
        QThread::msleep(25);
        const long long now = CpuTicks(pid);
        if (now != last) {
            last = now;
            quiet.restart();
        } else if (quiet.elapsed() >= 250) {
            return true;
        }
    }
    return false;
}

// Runs a program and times until the root window names a new wallpaper pixmap; -1 when it does not.
double TimeToNewPixmap(RootWatch& watch, const QString& program, const QStringList& arguments) {
    watch.Drain();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    double ms = -1;
    if (process.waitForStarted(10000) && watch.WaitForNewPixmap(20000)) ms = timer.nsecsElapsed() / 1e6;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(10000);
    }
    return ms;
}

bool CopyProgram(const QString& from, const QString& to) {
    for (const QString& entry :
         QDir(from).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        // The user's list and settings stay where they are; the copy gets a database of its own.
        if (entry == QLatin1String("data.db")) continue;
        if (QProcess::execute(QStringLiteral("cp"),
                              {QStringLiteral("-a"), from + QLatin1Char('/') + entry, to}) != 0)
            return false;
    }
    return true;
}

void PrintRange(const char* label, const std::vector<double>& values, const char* unit) {
    std::printf("  %-34s median %8.1f %s   (min %.1f, max %.1f)\n", label, bench::Median(values), unit,
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 7;
    RootWatch watch;
    if (!watch.display() || DisplayWidth(watch.display(), 0) != 3840 ||
        DisplayHeight(watch.display(), 0) != 2160) {
        std::fprintf(stderr, "Needs a 3840 x 2160 X server with a tray host. Run it as:\n"
                             "  KELBO_XVFB_SCREEN=3840x2160x24 tests/support/run-under-xvfb "
                             "build/bench/change_bench [samples]\n");
        return 1;
    }
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (feh.isEmpty() || xdotool.isEmpty()) {
        std::fprintf(stderr, "feh and xdotool are needed (scripts/setup installs them).\n");
        return 1;
    }

    QTemporaryDir folder, configHome;
    const QString dist = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KELBO_DIST_DIR);
    if (!CopyProgram(dist, folder.path())) {
        std::fprintf(stderr, "Cannot copy the program folder %s\n", qPrintable(dist));
        return 1;
    }
    // Two pictures, so that every "next" is a new one; feh is given the same files in turn.
    QStringList pictures;
    for (int i = 0; i < 2; ++i) {
        const QString path = folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
        if (!Photo(i).save(path, "JPEG", 90)) {
            std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
            return 1;
        }
        pictures << path;
    }
    try {
        DatabaseRecipe recipe;
        recipe.OutFile = folder.filePath(QStringLiteral("data.db"));
        recipe.Set = {{"HK_USEHOTKEYS", "T"},      {"HK_NEXTWALLPAPER", "49230"}, // Ctrl+Alt+N
                      {"WALLPAPER_POSITION", "4"}, {"WALLPAPER_RESAMPLE", "7"},
                      {"WALLPAPER_ORDERED", "T"},  {"WALLPAPER_SHOW_CALENDAR", "F"},
                      {"SCHED_ACTIVE", "F"},       {"APP_CHANGE_AT_START", "F"},
                      {"APP_SHOWPOPUP", "F"},      {"MONITOR_ACTIVE", "F"}};
        MakeDatabase(recipe);
        if (!OpenDataModule(folder.path() + QLatin1Char('/'))) throw std::runtime_error("cannot open it");
        dataMod->tabFiles.Open();
        for (const QString& path : pictures) {
            dataMod->tabFiles.Append();
            dataMod->tabFiles.SetField("folder", folder.path() + QLatin1Char('/'));
            dataMod->tabFiles.SetField("filename", QFileInfo(path).fileName());
            dataMod->tabFiles.Post();
        }
        delete dataMod;
        dataMod = nullptr;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot write the copy's database: %s\n", e.what());
        return 1;
    }

    // The program on a bare X session (its root-window wallpaper), with desktop values of its own.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    program.setProcessEnvironment(environment);
    program.setWorkingDirectory(folder.path());
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(folder.filePath(QStringLiteral("kelbo-wallpaper")), {});
    if (!program.waitForStarted(10000)) {
        std::fprintf(stderr, "The program did not start.\n");
        return 1;
    }
    const qint64 pid = program.processId();
    QElapsedTimer started;
    started.start();
    while (!watch.HotkeyTaken() && started.elapsed() < 20000) QThread::msleep(20);
    if (!watch.HotkeyTaken() || !WaitUntilQuiet(pid, 20000)) {
        std::fprintf(stderr, "The program did not take its hotkey.\n");
        return 1;
    }
    const long before = StatusKiB(pid, "VmRSS");
    long afterThird = -1;

    std::vector<double> oursMs, fehMs, ratios;
    for (int i = 0; i < samples; ++i) {
        const QStringList fehArguments = {QStringLiteral("--no-fehbg"), QStringLiteral("--bg-fill"),
                                          pictures[i % 2]};
        const QStringList key = {QStringLiteral("key"), QStringLiteral("ctrl+alt+n")};
        double ours, theirs;
        if (i % 2 == 0) {
            ours = TimeToNewPixmap(watch, xdotool, key);
            WaitUntilQuiet(pid, 20000);
            if (i == 2) afterThird = StatusKiB(pid, "VmRSS");
            theirs = TimeToNewPixmap(watch, feh, fehArguments);
        } else {
            theirs = TimeToNewPixmap(watch, feh, fehArguments);
            ours = TimeToNewPixmap(watch, xdotool, key);
            WaitUntilQuiet(pid, 20000);
            if (i == 2) afterThird = StatusKiB(pid, "VmRSS");
        }
        if (ours < 0 || theirs < 0) {
            std::fprintf(stderr, "%s did not set the root window's pixmap (sample %d).\n",
                         ours < 0 ? "The program" : "feh", i + 1);
            program.kill();
            program.waitForFinished(10000);
            return 1;
        }
        oursMs.push_back(ours);
        fehMs.push_back(theirs);
        ratios.push_back(ours / theirs);
    }
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }

    std::printf("Wallpaper change, hotkey to new root pixmap: 6000 x 4000 JPEG on 3840 x 2160, smart fit, "
                "Lanczos (%d alternating samples)\n",
                samples);
    PrintRange("kelbo-wallpaper (Ctrl+Alt+N)", oursMs, "ms");
    PrintRange("feh --bg-fill", fehMs, "ms");
    const double ratio = bench::Median(ratios);
    std::printf("  ratio median %.2f (min %.2f, max %.2f), limit <= %.2f%s\n", ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), kRatioLimit,
                ratio <= kRatioLimit ? "" : "   MISSED");
    const double growth = before > 0 ? static_cast<double>(afterThird) / before - 1 : 1;
    std::printf("  resident memory %.1f MiB before the first change, %.1f MiB after the third (%+.0f %%), "
                "limit +%.0f %%%s\n",
                before / 1024.0, afterThird / 1024.0, growth * 100, kMemoryLimit * 100,
                growth <= kMemoryLimit ? "" : "   MISSED");
    return 0;
}
