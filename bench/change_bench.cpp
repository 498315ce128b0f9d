// A whole wallpaper change as the user makes it: the "next wallpaper" hotkey pressed (xdotool) until
// the root window names its new pixmap (_XROOTPMAP_ID), with the real program (a copy of build/dist,
// its own database and settings) on a bare X session, against feh setting the same picture from its
// start to the same moment. Two cases on a 3840 x 2160 screen:
//  - a 24-megapixel JPEG, smart fit, Lanczos, against `feh --bg-fill`;
//  - a 1600 x 1200 JPEG centred (placement 2), against `feh --bg-center`.
// The two sides alternate; the ratios are taken pair by pair. Beside the wall time, the processor time
// of each change (user + system of every thread, from each process's own accounting: the program's from
// /proc, feh's from wait4) and the peak resident memory of each. The 24-megapixel case runs two rounds:
// on the machine as it is, and with every core kept busy by a background load the bench starts itself
// (the same load for both sides) and stops after. That program's resident memory is read before its
// first change, after its third and after its last (the 30th with the default samples), once it has
// gone quiet. The load average is printed with each round.
//
// Limits: on the machine as it is, processor time per change <= 1.1 x feh's for the 24-megapixel
// picture and <= 1.25 x for the centred one, the peak of a 24-megapixel change <= 0.7 x feh's; wall time
// <= 0.9 x feh's on the machine as it is and <= 1.0 x with the cores busy; resident memory after the
// last change within 15 % of what the program held before its first.
//
// Needs a 4K X server with a tray host (about three minutes with the default 15 samples):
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
#include <functional>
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
constexpr double kFillCpuLimit = 1.1;
constexpr double kCentreCpuLimit = 1.25;
constexpr double kFillPeakLimit = 0.7;
constexpr double kMemoryLimit = 0.15;

// A picture with detail everywhere, as a photo has (a flat one compresses to nothing).
QImage Photo(int width, int height, int seed) {
    QImage photo(width, height, QImage::Format_RGB32);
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

void PrintRange(const QByteArray& label, const std::vector<double>& values, const char* unit) {
    PrintRange(label.constData(), values, unit);
}

// A ratio's median, minimum and maximum, with its limit (none when limit is 0).
void PrintRatio(const char* label, const std::vector<double>& ratios, double limit) {
    const double ratio = bench::Median(ratios);
    std::printf("  %-40s median %8.3f      (min %.3f, max %.3f)", label, ratio,
                *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()));
    if (limit > 0) std::printf(", limit <= %.2f%s", limit, ratio <= limit ? "" : "   MISSED");
    std::printf("\n");
}

// The figures of one round of alternating changes.
struct Round {
    std::vector<double> OursMs, FehMs, WallRatios, OursCpuMs, FehCpuMs, CpuRatios, OursPeakMiB, FehPeakMiB,
        PeakRatios;
};

// Forgets the peak resident memory of the process so far.
void ResetPeak(qint64 pid) {
    QFile clear(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

// One case: the pictures (two, so that every "next" is a new one), the program's placement for them
// and feh's, and the limits on the ratios (0: none).
struct Case {
    const char* Title;
    int Width, Height;
    const char* Position; // WALLPAPER_POSITION
    const char* FehPlacement;
    double CpuLimit, PeakLimit;
};

// The program for one case: a copy of the program folder with a database of its own that lists the
// case's pictures, on a bare X session (its root-window wallpaper) with desktop values of its own.
class Program {
public:
    ~Program() {
        m_process.terminate();
        if (!m_process.waitForFinished(10000)) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    // Starts it and waits until it has taken its hotkey and gone quiet; false (with the reason
    // printed) when it cannot.
    bool Start(const QString& dist, const Case& which, RootWatch& watch) {
        if (!m_folder.isValid() || !m_configHome.isValid() || !CopyProgram(dist, m_folder.path())) {
            std::fprintf(stderr, "Cannot copy the program folder %s\n", qPrintable(dist));
            return false;
        }
        for (int i = 0; i < 2; ++i) {
            const QString path = m_folder.filePath(QStringLiteral("photo%1.jpg").arg(i + 1));
            if (!Photo(which.Width, which.Height, i).save(path, "JPEG", 90)) {
                std::fprintf(stderr, "Cannot write %s\n", qPrintable(path));
                return false;
            }
            Pictures << path;
        }
        try {
            DatabaseRecipe recipe;
            recipe.OutFile = m_folder.filePath(QStringLiteral("data.db"));
            recipe.Set = {{"HK_USEHOTKEYS", "T"},
                          {"HK_NEXTWALLPAPER", "49230"}, // Ctrl+Alt+N
                          {"WALLPAPER_POSITION", which.Position},
                          {"WALLPAPER_RESAMPLE", "7"},
                          {"WALLPAPER_ORDERED", "T"},
                          {"WALLPAPER_SHOW_CALENDAR", "F"},
                          {"SCHED_ACTIVE", "F"},
                          {"APP_CHANGE_AT_START", "F"},
                          {"APP_SHOWPOPUP", "F"},
                          {"MONITOR_ACTIVE", "F"}};
            MakeDatabase(recipe);
            if (!OpenDataModule(m_folder.path() + QLatin1Char('/')))
                throw std::runtime_error("cannot open it");
            dataMod->tabFiles.Open();
            for (const QString& path : Pictures) {
                dataMod->tabFiles.Append();
                dataMod->tabFiles.SetField("folder", m_folder.path() + QLatin1Char('/'));
                dataMod->tabFiles.SetField("filename", QFileInfo(path).fileName());
                dataMod->tabFiles.Post();
            }
            delete dataMod;
            dataMod = nullptr;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "Cannot write the copy's database: %s\n", e.what());
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configHome.path());
        m_process.setProcessEnvironment(environment);
        m_process.setWorkingDirectory(m_folder.path());
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(m_folder.filePath(QStringLiteral("kelbo-wallpaper")), {});
        if (!m_process.waitForStarted(10000)) {
            std::fprintf(stderr, "The program did not start.\n");
            return false;
        }
        m_pid = m_process.processId();
        QElapsedTimer started;
        started.start();
        while (!watch.HotkeyTaken() && started.elapsed() < 20000) QThread::msleep(20);
        if (!watch.HotkeyTaken() || !WaitUntilQuiet(m_pid, 20000)) {
            std::fprintf(stderr, "The program did not take its hotkey.\n");
            return false;
        }
        return true;
    }

    // One change: the hotkey pressed (xdotool, whose own time is not the program's) until the new
    // pixmap, then until the program has gone quiet.
    Run Change(RootWatch& watch) {
        ResetPeak(m_pid);
        const long long ticks = CpuTicks(m_pid);
        Run run = RunToNewPixmap(watch, m_xdotool, {QStringLiteral("key"), QStringLiteral("ctrl+alt+n")});
        WaitUntilQuiet(m_pid, 20000);
        // The quarter of a second of quiet is not the change's, and it used no processor time.
        run.CpuMs = (CpuTicks(m_pid) - ticks) / (sysconf(_SC_CLK_TCK) / 1000.0);
        run.PeakMiB = StatusKiB(m_pid, "VmHWM") / 1024.0;
        ++Changes;
        return run;
    }

    long ResidentKiB() const { return StatusKiB(m_pid, "VmRSS"); }

    QStringList Pictures;
    int Changes = 0;

private:
    QTemporaryDir m_folder, m_configHome;
    QProcess m_process;
    qint64 m_pid = 0;
    const QString m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
};

// samples alternating changes by the program and by feh (each given the same pictures in turn); false
// when either did not set the root window's pixmap. afterEach runs after each of the program's.
bool Alternate(int samples, RootWatch& watch, Program& program, const QString& feh, const Case& which,
               Round& figures, const std::function<void()>& afterEach) {
    for (int i = 0; i < samples; ++i) {
        const QStringList fehArguments = {QStringLiteral("--no-fehbg"), QLatin1String(which.FehPlacement),
                                          program.Pictures[i % 2]};
        Run us, them;
        if (i % 2 == 0) {
            us = program.Change(watch);
            afterEach();
            them = RunToNewPixmap(watch, feh, fehArguments);
        } else {
            them = RunToNewPixmap(watch, feh, fehArguments);
            us = program.Change(watch);
            afterEach();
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
        figures.PeakRatios.push_back(them.PeakMiB > 0 ? us.PeakMiB / them.PeakMiB : 99);
    }
    return true;
}

// The processor and peak limits hold on the machine as it is (cpuLimits); with the cores busy only the
// wall time has one.
void Report(const char* title, int samples, const QByteArray& loadBefore, const Case& which,
            const Round& figures, double wallLimit, bool cpuLimits = true) {
    std::printf("\n%s: %s (%d alternating samples; load average %s before, %s after)\n", which.Title, title,
                samples, loadBefore.constData(), LoadAverage().constData());
    const QByteArray fehName = "feh " + QByteArray(which.FehPlacement);
    PrintRange("wall kelbo-wallpaper (Ctrl+Alt+N)", figures.OursMs, "ms");
    PrintRange("wall " + fehName, figures.FehMs, "ms");
    PrintRatio("wall ratio", figures.WallRatios, wallLimit);
    PrintRange("processor kelbo-wallpaper, per change", figures.OursCpuMs, "ms");
    PrintRange("processor " + fehName + ", per change", figures.FehCpuMs, "ms");
    PrintRatio("processor ratio", figures.CpuRatios, cpuLimits ? which.CpuLimit : 0);
    PrintRange("peak resident kelbo-wallpaper, per change", figures.OursPeakMiB, "MiB");
    PrintRange("peak resident " + fehName, figures.FehPeakMiB, "MiB");
    PrintRatio("peak resident ratio", figures.PeakRatios, cpuLimits ? which.PeakLimit : 0);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int samples = argc > 1 ? std::max(3, atoi(argv[1])) : 15;
    RootWatch watch;
    if (!watch.display() || DisplayWidth(watch.display(), 0) != 3840 ||
        DisplayHeight(watch.display(), 0) != 2160) {
        std::fprintf(stderr, "Needs a 3840 x 2160 X server with a tray host. Run it as:\n"
                             "  KELBO_XVFB_SCREEN=3840x2160x24 tests/support/run-under-xvfb "
                             "build/bench/change_bench [samples]\n");
        return 1;
    }
    const QString feh = QStandardPaths::findExecutable(QStringLiteral("feh"));
    if (feh.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        std::fprintf(stderr, "feh and xdotool are needed (scripts/setup installs them).\n");
        return 1;
    }
    const QString dist = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(KELBO_DIST_DIR);
    const Case centre{
        "1600 x 1200 JPEG centred on 3840 x 2160", 1600, 1200, "2", "--bg-center", kCentreCpuLimit, 0};
    const Case fill{"6000 x 4000 JPEG on 3840 x 2160, smart fit, Lanczos",
                    6000,
                    4000,
                    "4",
                    "--bg-fill",
                    kFillCpuLimit,
                    kFillPeakLimit};
    std::printf("Wallpaper change, hotkey to new root pixmap, against feh\n");
    std::fflush(stdout);

    // The centred picture first, on the machine as it is; then the large one, which is the program the
    // resident memory is followed on, as it is and with the cores busy.
    {
        Program program;
        if (!program.Start(dist, centre, watch)) return 1;
        Round idle;
        const QByteArray load = LoadAverage();
        if (!Alternate(samples, watch, program, feh, centre, idle, [] {})) return 1;
        Report("on the machine as it is", samples, load, centre, idle, 0);
    }
    Program program;
    if (!program.Start(dist, fill, watch)) return 1;
    const long before = program.ResidentKiB();
    long afterThird = -1;
    const auto noteThird = [&] {
        if (program.Changes == 3) afterThird = program.ResidentKiB();
    };
    Round idle, busy;
    const QByteArray idleLoad = LoadAverage();
    if (!Alternate(samples, watch, program, feh, fill, idle, noteThird)) return 1;
    Report("on the machine as it is", samples, idleLoad, fill, idle, kIdleWallLimit);
    {
        BusyCores load;
        QThread::msleep(1000);
        const QByteArray busyLoad = LoadAverage();
        if (!Alternate(samples, watch, program, feh, fill, busy, noteThird)) return 1;
        Report("with every core kept busy by the bench's own background load", samples, busyLoad, fill, busy,
               kBusyWallLimit, false);
    }
    const long afterLast = program.ResidentKiB();
    for (const auto& [label, after] :
         {std::pair{"the third", afterThird}, std::pair{"the last", afterLast}}) {
        const double growth = before > 0 ? static_cast<double>(after) / before - 1 : 1;
        std::printf("  resident memory %.1f MiB before the first change, %.1f MiB after %s (%d changes in "
                    "all) (%+.0f %%), limit +%.0f %%%s\n",
                    before / 1024.0, after / 1024.0, label, program.Changes, growth * 100, kMemoryLimit * 100,
                    growth <= kMemoryLimit ? "" : "   MISSED");
    }
    return 0;
}
