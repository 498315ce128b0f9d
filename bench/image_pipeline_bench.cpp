// The image pipeline side by side with the tools a user would pick instead, in one run. Every figure
// is a comparison of two sides doing the same work: each sample runs both, in alternating order, and
// the ratio (ours / reference) is taken per sample; the median and the range of the ratios are
// printed, with the median times of each side.
//
//   - ResampleBitmap Lanczos 6000 x 4000 -> 3840 x 2160 against vips_affine with a bicubic
//     interpolator (the same 4 x 4 window) and against vips_resize Lanczos3 (whose kernel widens to
//     about 10 taps per axis at this scale: more work than ours), on the same decoded picture;
//   - the JPEG decode into the 24-bit bitmap against the image plugins' decode and conversion;
//   - the list window's thumbnail (131 x 90, Nearest) and the popup's (150 x 100, Bilinear) of a
//     24-megapixel JPEG against its full decode on one core (limit 0.6), in wall and processor time;
//   - the whole composition (decode a 23-megapixel JPEG, smart fit to 3840 x 2160 with Lanczos, save
//     the BMP) against: its floor, libjpeg-turbo's fastest decode of the same file plus the writing of
//     the BMP (limit 1.05); the bare libjpeg-turbo decode plus ResampleBitmap; libvips doing the same in
//     this process and writing the same BMP file the same way; and, as separate processes that pay the
//     same start-up, the `vips resize` and ImageMagick `convert` command lines against the same
//     composition run as a command of its own. The figure against `vips resize` is also given
//     with our side in this process, as a user of the program sees it;
//   - the peak memory of one composition, against the decoded picture's size;
//   - the figures the image code is held to, in instructions (valgrind's callgrind, which counts the
//     same on an idle and on a busy machine; every thread's instructions count) and in processor time
//     of the process (user + system of every thread): the composition against its floor plus a
//     one-pass resample (limit 1.2), the list window's thumbnail (131 x 90, Nearest) and the popup's
//     (150 x 100, Bilinear) of a 24-megapixel photo against its full decode on one core (limit 0.6).
//
// Every comparison prints the load average it ran under: wall times on a machine other programs keep
// busy are not reliable, instruction counts are.
//
// scripts/setup installs libvips, bench/setup-image-bench ImageMagick; the program depends on neither.
// Usage: image_pipeline_bench [samples]   (default 7)
//        image_pipeline_bench --instructions   (only the instruction counts)
//        image_pipeline_bench --write-photos DIR, then --measure WHAT DIR/FILE under a profiler (WHAT:
//        compose, floor, resample, list-thumbnail, popup-thumbnail, decode-one-core)
//
// GLib (under libvips) uses "signals" as a name, which Qt defines as a keyword: include it first.
#ifdef KELBO_HAVE_VIPS
#include <vips/vips.h>
#endif

#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Bitmap24.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/resource.h>
#include <tuple>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

#ifdef KELBO_HAVE_TURBOJPEG
#include "DecodeWriteFloor.h"
#endif

namespace {

QTemporaryDir* workDir = nullptr;
QString photo24; // 6400 x 3600 JPEG: smart fit makes it exactly 3840 x 2160
QString photo6k; // 6000 x 4000 JPEG, a 24-megapixel photo
QImage decoded6k;
int samples = 7;

class NoDesktop : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
} noDesktop;

// ---------------------------------------------------------------------------------------------------
// The side-by-side runner

struct Side {
    QString name;
    std::function<bool()> run; // false: the side failed (the comparison is then reported as such)
};

// The load average over the last minute, five and fifteen minutes, as `uptime` gives it.
QString LoadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("unknown");
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? QString::fromLatin1(fields[0] + ", " + fields[1] + ", " + fields[2])
                              : QStringLiteral("unknown");
}

// The processor time (user + system, every thread) the process spends on work, in ms.
double CpuMs(const std::function<void()>& work) {
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    work();
    getrusage(RUSAGE_SELF, &after);
    const auto ms = [](const rusage& usage) {
        return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
               (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    };
    return ms(after) - ms(before);
}

enum class Clock { Wall, Cpu };

// Runs both sides once unmeasured (files in the page cache, libraries loaded), then `samples` pairs,
// the side that goes first alternating. limit > 0: the highest ratio the program is held to.
void Compare(const QString& title, const Side& ours, const Side& reference, double limit = 0,
             Clock clock = Clock::Wall) {
    std::printf("\n%s%s (load average %s)\n", qUtf8Printable(title),
                clock == Clock::Cpu ? ", processor time" : "", qUtf8Printable(LoadAverage()));
    std::fflush(stdout);
    for (const Side* side : {&ours, &reference}) {
        if (!side->run()) {
            std::printf("  not compared: %s failed%s\n", qUtf8Printable(side->name),
                        limit > 0 ? "  MISSED" : "");
            return;
        }
    }
    auto time = [clock](const Side& side) {
        bool ok = false;
        const auto run = [&] { ok = side.run(); };
        const double ms = clock == Clock::Cpu ? CpuMs(run) : bench::TimeMs(run);
        return ok ? ms : -1.0;
    };
    bench::PrintPairs(qUtf8Printable(ours.name), qUtf8Printable(reference.name),
                      bench::Alternate(
                          samples, [&] { return time(ours); }, [&] { return time(reference); }),
                      bench::AtMost(limit));
}

// ---------------------------------------------------------------------------------------------------
// The work

// A photo-like picture: smooth colour fields, edges and fine noise, saved as a quality 92 JPEG.
QString MakePhoto(int width, int height, const QString& name) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 24);
            const int r = (x * 255 / width + noise) & 0xFF;
            const int g = (y * 255 / height + noise) & 0xFF;
            const int b = (((x / 97 + y / 61) & 1) ? 200 : 40) + noise / 2;
            row[x] = qRgb(r, g, b);
        }
    }
    const QString file = workDir->filePath(name);
    image.save(file, "JPEG", 92);
    return file;
}

void ConfigureComposition(bool calendar) {
    SetDefaultMessages();
    SetScreenSize(QSize(3840, 2160));
    SetDesktopBackend(&noDesktop);
    AppConfig.AppPath = workDir->path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperShowCalendar = calendar;
    AppConfig.CalPosition = 8;
    AppConfig.CalWidth = AppConfig.CalTextboxWidth = 420;
    AppConfig.CalHeight = AppConfig.CalTextboxHeight = 320;
    AppConfig.CalMarginHorizontal = AppConfig.CalMarginVertical = 40;
    AppConfig.CalHeader = 2;
    AppConfig.CalTextShadow = true;
    AppConfig.CalTextShadowOffset = 2;
    AppConfig.CalTextShadowDirection = 3;
    for (TFont* font : {&AppConfig.CalMonthFont, &AppConfig.CalWeekDaysFont, &AppConfig.CalMonthDaysFont,
                        &AppConfig.CalCurrDayFont}) {
        font->Name = QStringLiteral("DejaVu Sans");
        font->Size = 16;
        font->Color = clWhite;
    }
}

bool Compose(const QString& file) {
    const QString error = ChangeWallpaper(file, AppConfig);
    if (!error.isEmpty()) std::printf("  composition failed: %s\n", qUtf8Printable(error));
    return error.isEmpty();
}

// The same BMP file as the composer writes, the same way (rows straight from memory, bottom row
// first, through a file that is synced and renamed into place), from libvips' red, green, blue rows.
bool SaveBmp(const uchar* rgb, int width, int height, const QString& fileName) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const qint64 rowBytes = (qint64{width} * 3 + 3) & ~qint64{3};
    QByteArray header(54, '\0');
    auto put = [&header](int at, quint32 value, int bytes) {
        for (int i = 0; i < bytes; ++i) header[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, static_cast<quint32>(54 + rowBytes * height), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<quint32>(width), 4);
    put(22, static_cast<quint32>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, static_cast<quint32>(rowBytes * height), 4);
    put(38, 3780, 4);
    put(42, 3780, 4);
    file.write(header);
    QByteArray row(rowBytes, '\0');
    for (int y = height - 1; y >= 0; --y) {
        const uchar* in = rgb + static_cast<size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            row[3 * x] = static_cast<char>(in[3 * x + 2]);
            row[3 * x + 1] = static_cast<char>(in[3 * x + 1]);
            row[3 * x + 2] = static_cast<char>(in[3 * x]);
        }
        if (file.write(row) != rowBytes) return false;
    }
    return file.commit();
}

#ifdef KELBO_HAVE_VIPS
VipsImage* FromBitmap(const QImage& bitmap) {
    // Rows of a BGR888 QImage are 4-byte aligned; 6000 * 3 already is.
    return vips_image_new_from_memory(bitmap.constBits(), static_cast<size_t>(bitmap.sizeInBytes()),
                                      bitmap.width(), bitmap.height(), 3, VIPS_FORMAT_UCHAR);
}

// Runs one operation on the decoded 6000 x 4000 picture and takes its pixels out to memory.
bool VipsToMemory(const std::function<int(VipsImage*, VipsImage**)>& operation) {
    VipsImage* in = FromBitmap(decoded6k);
    VipsImage* out = nullptr;
    const bool ok = operation(in, &out) == 0;
    if (ok) {
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        g_free(pixels);
        g_object_unref(out);
    } else {
        std::printf("  libvips: %s\n", vips_error_buffer());
        vips_error_clear();
    }
    g_object_unref(in);
    return ok;
}

// The composition as libvips does it in this process, saved through the composer's BMP writer.
bool VipsCompose(const QString& fileName) {
    VipsImage* in =
        vips_image_new_from_file(fileName.toUtf8().constData(), "access", VIPS_ACCESS_SEQUENTIAL, nullptr);
    if (!in) return false;
    VipsImage* out = nullptr;
    bool ok = vips_resize(in, &out, 3840.0 / in->Xsize, "vscale", 2160.0 / in->Ysize, "kernel",
                          VIPS_KERNEL_LANCZOS3, nullptr) == 0;
    if (ok) {
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        ok = SaveBmp(static_cast<const uchar*>(pixels), out->Xsize, out->Ysize,
                     workDir->filePath(QStringLiteral("vips-inprocess.bmp")));
        g_free(pixels);
        g_object_unref(out);
    }
    g_object_unref(in);
    return ok;
}
#endif

// A command line tool run once; false when it is missing or fails.
bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::printf("  %s failed: %s\n", qUtf8Printable(program), process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Peak memory of one composition (in a process of its own)

long PeakRssKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').first().toLong();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void ResetPeakRss() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

int ComposeOnceAndReport(const QString& file) {
    ConfigureComposition(true);
    ResetPeakRss();
    const long before = PeakRssKiB();
    const QString error = ChangeWallpaper(file, AppConfig);
    const long after = PeakRssKiB();
    const double decoded24 = 6400.0 * 3600 * 3 / 1024;
    std::printf(
        "\nPeak memory of one composition (calendar drawn): %.1f MiB above the %.1f MiB held before%s%s\n"
        "  = %.2f x the decoded 24-bit picture (%.1f MiB)\n",
        (after - before) / 1024.0, before / 1024.0,
        error.isEmpty() ? "" : ", error: ", error.toUtf8().constData(), (after - before) / decoded24,
        decoded24 / 1024);
    return error.isEmpty() ? 0 : 1;
}

// ---------------------------------------------------------------------------------------------------
// Instruction counts: one piece of work in a process of its own under callgrind, counted from the
// moment its input is ready to its end.

const QSize kListThumbnail(131, 90);
const QSize kPopupThumbnail(150, 100);

// The piece of work `what` on the file, in this process; the exit status.
int MeasureOnce(const QString& what, const QString& file) {
    ConfigureComposition(false);
    QImage decoded;
    std::function<bool()> work;
    if (what == QLatin1String("compose")) {
        work = [&] { return Compose(file); };
    } else if (what == QLatin1String("resample")) {
        decoded = ReadBitmap24(file, "jpeg");
        work = [&] {
            const QSize fit = decoded.size().scaled(3840, 2160, Qt::KeepAspectRatio);
            return ResampleBitmap(decoded, fit.width(), fit.height(), rfLanczos);
        };
    } else if (what == QLatin1String("list-thumbnail")) {
        work = [&] { return !ReadThumbnail24(file, "jpeg", kListThumbnail, nullptr).isNull(); };
    } else if (what == QLatin1String("popup-thumbnail")) {
        work = [&] { return !ReadThumbnail24(file, "jpeg", kPopupThumbnail, nullptr, rfBilinear).isNull(); };
#ifdef KELBO_HAVE_TURBOJPEG
    } else if (what == QLatin1String("floor")) {
        work = [&] {
            return bench::DecodeAndWrite(file, QSize(3840, 2160),
                                         workDir->filePath(QStringLiteral("floor.bmp")));
        };
    } else if (what == QLatin1String("decode-one-core")) {
        work = [&] { return !bench::TurboDecode(file, 0).isNull(); };
#endif
    } else {
        return 2;
    }
    bool ok = false;
    QElapsedTimer wall;
    wall.start();
    CALLGRIND_ZERO_STATS;
    const double cpu = CpuMs([&] { ok = work(); });
    CALLGRIND_DUMP_STATS_AT("measured");
    std::printf("%s: %.1f ms processor time, %.1f ms wall\n", qUtf8Printable(what), cpu,
                wall.nsecsElapsed() / 1e6);
    return ok ? 0 : 1;
}

// The instructions of MeasureOnce(what, file), every thread's; -1 when valgrind is missing or fails.
double Instructions(const QString& what, const QString& file) {
    QTemporaryDir out;
    const QString counts = out.filePath(QStringLiteral("callgrind.out"));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("valgrind"),
                  {QStringLiteral("--tool=callgrind"), QStringLiteral("--quiet"),
                   QStringLiteral("--callgrind-out-file=") + counts, QCoreApplication::applicationFilePath(),
                   QStringLiteral("--measure"), what, file});
    if (!process.waitForFinished(30 * 60 * 1000) || process.exitCode() != 0) return -1;
    // The counters dumped at the end of the work.
    QFile dump(counts + QStringLiteral(".1"));
    if (!dump.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : dump.readAll().split('\n'))
        if (line.startsWith("totals:")) return line.mid(7).trimmed().toDouble();
    return -1;
}

// A ratio of instruction counts against its limit, with the counts.
void PrintInstructions(const char* label, double ours, double reference, const char* referenceLabel,
                       double limit) {
    if (ours < 0 || reference < 0) {
        std::printf("  %-46s not counted (valgrind missing or failed)  MISSED\n", label);
        return;
    }
    const double ratio = ours / reference;
    std::printf("  %-46s %.3f G / %.3f G (%s) = %.3f, limit <= %.2f%s\n", label, ours / 1e9, reference / 1e9,
                referenceLabel, ratio, limit, ratio <= limit ? "" : "  MISSED");
    std::fflush(stdout);
}

void CountInstructions() {
    if (QStandardPaths::findExecutable(QStringLiteral("valgrind")).isEmpty()) {
        std::printf("\n(instruction counts left out: valgrind is not installed)\n");
        return;
    }
    std::printf("\nInstructions (callgrind, every thread; the same on a busy machine), load average %s\n",
                qUtf8Printable(LoadAverage()));
    std::fflush(stdout);
    const double compose = Instructions(QStringLiteral("compose"), photo24);
    const double floor = Instructions(QStringLiteral("floor"), photo24);
    const double resample = Instructions(QStringLiteral("resample"), photo24);
    std::printf("  composition %.3f G, floor (fast decode + BMP) %.3f G, one-pass resample %.3f G\n",
                compose / 1e9, floor / 1e9, resample / 1e9);
    PrintInstructions("composition / (floor + one-pass resample)", compose,
                      floor < 0 || resample < 0 ? -1 : floor + resample, "floor + resample", 1.2);
    const double decode = Instructions(QStringLiteral("decode-one-core"), photo6k);
    PrintInstructions("list thumbnail 131 x 90 / full decode",
                      Instructions(QStringLiteral("list-thumbnail"), photo6k), decode, "one-core decode",
                      0.6);
    PrintInstructions("popup thumbnail 150 x 100 / full decode",
                      Instructions(QStringLiteral("popup-thumbnail"), photo6k), decode, "one-core decode",
                      0.6);
    std::printf("  (load average after the counts %s)\n", qUtf8Printable(LoadAverage()));
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    QTemporaryDir dir;
    workDir = &dir;
    // The composition as a command of its own, for the comparisons with command-line tools.
    if (argc == 3 && QByteArray(argv[1]) == "--compose") {
        ConfigureComposition(false);
        return ChangeWallpaper(QString::fromLocal8Bit(argv[2]), AppConfig).isEmpty() ? 0 : 1;
    }
    if (argc == 3 && QByteArray(argv[1]) == "--compose-once")
        return ComposeOnceAndReport(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && QByteArray(argv[1]) == "--write-photos") {
        // The bench's pictures, kept for profiling one piece of work (--measure WHAT FILE).
        QDir().mkpath(QString::fromLocal8Bit(argv[2]));
        for (const auto& [width, height, name] :
             {std::tuple{6400, 3600, "photo-23mp.jpg"}, std::tuple{6000, 4000, "photo-24mp.jpg"}})
            QFile::copy(MakePhoto(width, height, QString::fromLatin1(name)),
                        QString::fromLocal8Bit(argv[2]) + QLatin1Char('/') + QLatin1String(name));
        return 0;
    }
    if (argc == 4 && QByteArray(argv[1]) == "--measure")
        return MeasureOnce(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    const bool onlyInstructions = argc == 2 && QByteArray(argv[1]) == "--instructions";
    if (argc == 2 && !onlyInstructions) samples = std::max(1, QByteArray(argv[1]).toInt());

    photo24 = MakePhoto(6400, 3600, QStringLiteral("photo-23mp.jpg"));
    photo6k = MakePhoto(6000, 4000, QStringLiteral("photo-24mp.jpg"));
    if (onlyInstructions) {
        CountInstructions();
        return 0;
    }
    decoded6k = ReadBitmap24(photo6k, "jpeg");
    std::printf("Image pipeline, side by side (ratio = ours / reference per sample; median of %d samples)\n",
                samples);
#ifdef KELBO_HAVE_VIPS
    if (VIPS_INIT(argv[0])) return 1;
    vips_cache_set_max(0); // every sample does the work again
#endif

    // Resampling, the same decoded picture on both sides.
    const Side resample{QStringLiteral("ResampleBitmap Lanczos"), [] {
                            QImage bitmap = decoded6k;
                            return ResampleBitmap(bitmap, 3840, 2160, rfLanczos);
                        }};
#ifdef KELBO_HAVE_VIPS
    Compare(QStringLiteral("Resample 6000 x 4000 -> 3840 x 2160, the same 4 x 4 window"), resample,
            {QStringLiteral("vips_affine, bicubic interpolator"), [] {
                 return VipsToMemory([](VipsImage* in, VipsImage** out) {
                     VipsInterpolate* bicubic = vips_interpolate_new("bicubic");
                     const int result = vips_affine(in, out, 3840.0 / 6000.0, 0, 0, 2160.0 / 4000.0,
                                                    "interpolate", bicubic, nullptr);
                     g_object_unref(bicubic);
                     return result;
                 });
             }});
    Compare(QStringLiteral("Resample 6000 x 4000 -> 3840 x 2160, Lanczos3 widened to ~10 taps (more work)"),
            resample, {QStringLiteral("vips_resize, Lanczos3"), [] {
                           return VipsToMemory([](VipsImage* in, VipsImage** out) {
                               return vips_resize(in, out, 3840.0 / 6000.0, "vscale", 2160.0 / 4000.0,
                                                  "kernel", VIPS_KERNEL_LANCZOS3, nullptr);
                           });
                       }});
#else
    std::printf("\n(libvips comparisons left out: run scripts/setup, then cmake again)\n");
#endif

    // Decoding.
    Compare(QStringLiteral("JPEG decode of a 24-megapixel photo into the 24-bit bitmap"),
            {QStringLiteral("ReadBitmap24 (libjpeg-turbo into 24 bits)"),
             [] { return !ReadBitmap24(photo6k, "jpeg").isNull(); }},
            {QStringLiteral("image plugin decode, then conversion to 24 bits"), [] {
                 QImageReader reader(photo6k, "jpeg");
                 reader.setAutoDetectImageFormat(false);
                 return !reader.read().convertToFormat(kBitmap24Format).isNull();
             }});
    // Thumbnails: one decoder that keeps only the blocks thumbnail pixels come from (the entropy-coded
    // data of the others is still read, once), against the whole picture decoded on one core.
    const struct {
        const char* name;
        QSize size;
        uint8_t filter;
    } thumbnails[] = {{"list window", kListThumbnail, rfNearest}, {"popup", kPopupThumbnail, rfBilinear}};
    for (const auto& t : thumbnails) {
        QImage expected = decoded6k;
        ResampleBitmap(expected, t.size.width(), t.size.height(), t.filter);
        const QSize size = t.size;
        const uint8_t filter = t.filter;
        const bool same = ReadThumbnail24(photo6k, "jpeg", size, nullptr, filter) == expected;
        const QString title =
            QStringLiteral("The %1's thumbnail %2 x %3 of a 24-megapixel photo (pixels identical "
                           "to the full decode resampled: %4)")
                .arg(QLatin1String(t.name))
                .arg(size.width())
                .arg(size.height())
                .arg(same ? QStringLiteral("yes") : QStringLiteral("NO"));
        const Side thumbnail{QStringLiteral("ReadThumbnail24"), [size, filter] {
                                 return !ReadThumbnail24(photo6k, "jpeg", size, nullptr, filter).isNull();
                             }};
#ifdef KELBO_HAVE_TURBOJPEG
        const Side decode{QStringLiteral("libjpeg-turbo full decode, one core"),
                          [] { return !bench::TurboDecode(photo6k, 0).isNull(); }};
        Compare(title + QStringLiteral(", against the full decode on one core"), thumbnail, decode, 0.6);
        Compare(title + QStringLiteral(", against the full decode on one core"), thumbnail, decode, 0.6,
                Clock::Cpu);
#endif
        Compare(title + QStringLiteral(", against ReadBitmap24"), thumbnail,
                {QStringLiteral("ReadBitmap24 (the full decode)"),
                 [] { return !ReadBitmap24(photo6k, "jpeg").isNull(); }});
    }

    // The whole composition: decode, smart fit to the screen with Lanczos, save the BMP.
    ConfigureComposition(false);
    const Side compose{QStringLiteral("ChangeWallpaper (in this process)"), [] { return Compose(photo24); }};
#ifdef KELBO_HAVE_TURBOJPEG
    Compare(QStringLiteral(
                "Composition of a 23-megapixel JPEG for 3840 x 2160, Lanczos: against its two big steps "
                "done bare"),
            compose,
            {QStringLiteral("bare libjpeg-turbo decode + ResampleBitmap Lanczos"),
             [] {
                 QImage bitmap = bench::TurboDecode(photo24, 0);
                 return ResampleBitmap(bitmap, 3840, 2160, rfLanczos);
             }},
            1.3);
    Compare(
        QStringLiteral("Composition of a 23-megapixel JPEG for 3840 x 2160, Lanczos: against its floor, the "
                       "fastest decode of the same file and the writing of the BMP"),
        compose,
        {QStringLiteral("libjpeg-turbo fast decode + BMP write"),
         [] {
             return bench::DecodeAndWrite(photo24, QSize(3840, 2160),
                                          workDir->filePath(QStringLiteral("floor.bmp")));
         }},
        1.05);
    // The floor plus what resampling the decoded picture once costs: the least a change that resamples
    // can do. Processor time, so that the cores the resampler works on count.
    static QImage decoded24;
    decoded24 = ReadBitmap24(photo24, "jpeg");
    Compare(
        QStringLiteral("Composition of a 23-megapixel JPEG for 3840 x 2160, Lanczos: against its floor plus "
                       "a one-pass resample of the decoded picture"),
        compose,
        {QStringLiteral("fast decode + BMP write + ResampleBitmap"),
         [] {
             QImage bitmap = decoded24;
             return bench::DecodeAndWrite(photo24, QSize(3840, 2160),
                                          workDir->filePath(QStringLiteral("floor.bmp"))) &&
                    ResampleBitmap(bitmap, 3840, 2160, rfLanczos);
         }},
        1.2, Clock::Cpu);
    decoded24 = QImage();
#else
    std::printf("\n(floor comparisons left out: libjpeg-turbo's own decoder is not installed)\n");
#endif
#ifdef KELBO_HAVE_VIPS
    Compare(
        QStringLiteral("Composition, both in this process, writing the same BMP file the same way"), compose,
        {QStringLiteral("libvips load + vips_resize Lanczos3 + BMP"), [] { return VipsCompose(photo24); }});
#endif
    const QString self = QCoreApplication::applicationFilePath();
    const Side composeCommand{QStringLiteral("the composition as a command"), [self] {
                                  return RunTool(self, {QStringLiteral("--compose"), photo24});
                              }};
    const Side vipsCommand{QStringLiteral("vips resize (command line)"), [] {
                               return RunTool(QStringLiteral("/usr/bin/vips"),
                                              {QStringLiteral("resize"), photo24,
                                               workDir->filePath(QStringLiteral("vips.bmp")),
                                               QStringLiteral("0.6")});
                           }};
    if (QFile::exists(QStringLiteral("/usr/bin/vips"))) {
        Compare(QStringLiteral("Composition against `vips resize` on the same file, both as commands"),
                composeCommand, vipsCommand, 0.6);
        Compare(QStringLiteral("Composition in the running program against `vips resize` on the same file"),
                compose, vipsCommand, 0.6);
    } else {
        std::printf("\n(`vips resize` left out: run scripts/setup)\n");
    }
    if (QFile::exists(QStringLiteral("/usr/bin/convert")))
        Compare(QStringLiteral(
                    "Composition against ImageMagick `convert -filter Lanczos -resize`, both as commands"),
                composeCommand,
                {QStringLiteral("convert (command line)"), [] {
                     return RunTool(
                         QStringLiteral("/usr/bin/convert"),
                         {photo24, QStringLiteral("-filter"), QStringLiteral("Lanczos"),
                          QStringLiteral("-resize"), QStringLiteral("3840x2160!"),
                          QStringLiteral("BMP3:") + workDir->filePath(QStringLiteral("magick.bmp"))});
                 }});

    CountInstructions();

    // Peak memory, in a process of its own so that making the test pictures does not count.
    QProcess once;
    once.setProcessChannelMode(QProcess::ForwardedChannels);
    once.start(self, {QStringLiteral("--compose-once"), photo24});
    once.waitForFinished(120000);
    return 0;
}
