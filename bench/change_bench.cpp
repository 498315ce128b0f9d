// A whole wallpaper change as the user makes it: the "next wallpaper" hotkey pressed (xdotool) until
// the root window names its new pixmap (_XROOTPMAP_ID), with the real program (a copy of build/dist,
// its own database and settings) on a bare X session, against `feh --bg-fill` of the same picture
// from its start to the same moment. A 24-megapixel JPEG on a 3840 x 2160 screen, smart fit, Lanczos.
// The two alternate; the ratio is taken pair by pair. Beside the wall time, the processor time of each
// change (user + system of every thread, from each process's own accounting: the program's from
// /proc, feh's from wait4) and the peak resident memory of each. Two rounds: on the machine as it is,
// and with every core kept busy by a background load the bench starts itself (the same load for both
// sides) and stops after. The program's resident memory is read before its first change, after its
// third and after its last, once it has gone quiet. The load average is printed with each round.
//
// Limits: processor time per change <= 1.5 x feh's; wall time <= 0.9 x feh's on the machine as it is
// and <= 1.0 x with the cores busy; the peak of a change at most feh's; resident memory within 15 %
// of what the program held before its first change.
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

#include <csignal>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

constexpr double kIdleWallLimit = 0.9;
constexpr double kBusyWallLimit = 1.0;
constexpr double kCpuLimit = 1.5;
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

// One run of a program that sets the wallpaper: the wall time until the root window names a new
// pixmap (-1 when it does not), the processor time and the peak resident memory of the whole process.
struct Run {
    double WallMs = -1;
    double CpuMs = 0;
    double PeakMiB = 0;
};

extern "C" char** environ;

// Runs a program, times until the root window names a new wallpaper pixmap and reaps it with its own
// accounting (wait4).
Run RunToNewPixmap(RootWatch& watch, const QString& program, const QStringList& arguments) {
    watch.Drain();
    std::vector<QByteArray> strings{QFile::encodeName(program)};
    for (const QString& argument : arguments) strings.push_back(argument.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& string : strings) argv.push_back(string.data());
    argv.push_back(nullptr);
    Run run;
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return run;
    if (watch.WaitForNewPixmap(20000)) run.WallMs = timer.nsecsElapsed() / 1e6;
    int status = 0;
    rusage usage{};
    // A program that does not end within 20 s is stopped.
    QElapsedTimer waiting;
    waiting.start();
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        if (waiting.elapsed() > 20000) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            run.WallMs = -1;
            break;
        }
        QThread::msleep(2);
    }
    run.CpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    run.PeakMiB = usage.ru_maxrss / 1024.0;
    return run;
}

// A background load on every core: one process spinning on each, started by the bench and stopped
// by it (by their process ids).
class BusyCores {
public:
    BusyCores() {
        const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t pid = fork();
            if (pid == 0) {
                volatile unsigned long spin = 0;
                for (;;) spin = spin + 1;
            }
            if (pid > 0) m_pids.push_back(pid);
        }
    }
    ~BusyCores() {
        for (const pid_t pid : m_pids) kill(pid, SIGKILL);
        for (const pid_t pid : m_pids) waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::vector<pid_t> m_pids;
};

// The load average over the last minute, five and fifteen minutes, as `uptime` gives it.
QByteArray LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? fields[0] + ", " + fields[1] + ", " + fields[2] : QByteArray("unknown");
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
    std::printf("  %-40s median %8.1f %s   (min %.1f, max %.1f)\n", label, bench::Median(values), unit,
                *std::min_element(values.begin(), values.end()),
                *std::max_element(values.begin(), values.end()));
}

void PrintRatio(const char* label, const std::vector<double>& ratios, double limit) {
    const double ratio = bench::Median(ratios);
    std::printf("  %-40s median %8.3f      (min %.3f, max %.3f), limit <= %.2f%s\n", label, ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), limit, ratio <= limit ? "" : "   MISSED");
}

// The figures of one round of alternating changes.
struct Round {
    std::vector<double> OursMs, FehMs, WallRatios, OursCpuMs, FehCpuMs, CpuRatios, OursPeakMiB, FehPeakMiB;
};

// Forgets the peak resident memory of the process so far.
void ResetPeak(qint64 pid) {
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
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
    int changes = 0;
    const double ticksPerMs = sysconf(_SC_CLK_TCK) / 1000.0;

    // One change by the program: the hotkey pressed (xdotool, whose own time is not the program's)
    // until the new pixmap, then until the program has gone quiet.
    auto ours = [&] {
        ResetPeak(pid);
        const long long ticks = CpuTicks(pid);
        Run run = RunToNewPixmap(watch, xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        WaitUntilQuiet(pid, 20000);
        // The quarter of a second of quiet is not the change's, and it used no processor time.
        run.CpuMs = (CpuTicks(pid) - ticks) / ticksPerMs;
        run.PeakMiB = StatusKiB(pid, "VmHWM") / 1024.0;
        if (++changes == 3) afterThird = StatusKiB(pid, "VmRSS");
        return run;
    };
    auto round = [&](Round& figures) {
        for (int i = 0; i < samples; ++i) {
            const QStringList fehArguments = {QStringLiteral("--no-fehbg"), QStringLiteral("--bg-fill"),
                                              pictures[i % 2]};
            Run us, them;
            if (i % 2 == 0) {
                us = ours();
                them = RunToNewPixmap(watch, feh, fehArguments);
            } else {
                them = RunToNewPixmap(watch, feh, fehArguments);
                us = ours();
            }
            if (us.WallMs < 0 || them.WallMs < 0) {
                std::fprintf(stderr, "%s did not set the root window's pixmap (sample %d).\n",
                             us.WallMs < 0 ? "The program" : "feh", i + 1);
                return false;
            }
            figures.OursMs.push_back(us.WallMs);
            figures.FehMs.push_back(them.WallMs);
            figures.WallRatios.push_back(us.WallMs / them.WallMs);
            figures.OursCpuMs.push_back(us.CpuMs);
            figures.FehCpuMs.push_back(them.CpuMs);
            figures.CpuRatios.push_back(them.CpuMs > 0 ? us.CpuMs / them.CpuMs : 99);
            figures.OursPeakMiB.push_back(us.PeakMiB);
            figures.FehPeakMiB.push_back(them.PeakMiB);
        }
        return true;
    };
    auto report = [&](const char* title, const QByteArray& loadBefore, const Round& figures,
                      double wallLimit) {
        std::printf("\n%s (%d alternating samples; load average %s before, %s after)\n", title, samples,
                    loadBefore.constData(), LoadAverage().constData());
        PrintRange("wall kelbo-wallpaper (Ctrl+Alt+N)", figures.OursMs, "ms");
        PrintRange("wall feh --bg-fill", figures.FehMs, "ms");
        PrintRatio("wall ratio", figures.WallRatios, wallLimit);
        PrintRange("processor kelbo-wallpaper, per change", figures.OursCpuMs, "ms");
        PrintRange("processor feh, per change", figures.FehCpuMs, "ms");
        PrintRatio("processor ratio", figures.CpuRatios, kCpuLimit);
        PrintRange("peak resident kelbo-wallpaper", figures.OursPeakMiB, "MiB");
        PrintRange("peak resident feh", figures.FehPeakMiB, "MiB");
        const double peak = bench::Median(figures.OursPeakMiB), fehPeak = bench::Median(figures.FehPeakMiB);
        std::printf("  peak of a change %.1f MiB against feh's %.1f MiB%s\n", peak, fehPeak,
                    peak <= fehPeak ? "" : "   MISSED");
    };

    std::printf("Wallpaper change, hotkey to new root pixmap: 6000 x 4000 JPEG on 3840 x 2160, smart fit, "
                "Lanczos\n");
    std::fflush(stdout);
    Round idle, busy;
    const QByteArray idleLoad = LoadAverage();
    bool ok = round(idle);
    if (ok) report("On the machine as it is", idleLoad, idle, kIdleWallLimit);
    QByteArray busyLoad;
    if (ok) {
        BusyCores load;
        QThread::msleep(1000);
        busyLoad = LoadAverage();
        ok = round(busy);
    }
    if (ok)
        report("With every core kept busy by the bench's own background load", busyLoad, busy,
               kBusyWallLimit);
    const long afterLast = StatusKiB(pid, "VmRSS");
    program.terminate();
    if (!program.waitForFinished(10000)) {
        program.kill();
        program.waitForFinished(10000);
    }
    if (!ok) return 1;
    for (const auto& [label, after] :
         {std::pair{"the third", afterThird}, std::pair{"the last", afterLast}}) {
        const double growth = before > 0 ? static_cast<double>(after) / before - 1 : 1;
        std::printf("  resident memory %.1f MiB before the first change, %.1f MiB after %s (%d changes in "
                    "all) (%+.0f %%), limit +%.0f %%%s\n",
                    before / 1024.0, after / 1024.0, label, changes, growth * 100, kMemoryLimit * 100,
                    growth <= kMemoryLimit ? "" : "   MISSED");
    }
    return 0;
}
