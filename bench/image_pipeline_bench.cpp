// The image pipeline against the tools a user would pick instead, measured side by side in one run:
//   - ResampleBitmap 6000 x 4000 -> 3840 x 2160 for each filter, and libvips' vips_resize (Lanczos3)
//     on the same decoded picture (built only when libvips is found);
//   - one whole composition (decode a 24-megapixel JPEG, smart fit to a 3840 x 2160 screen, Lanczos,
//     calendar, save the bitmap) and the same file through the `vips resize` and ImageMagick
//     `convert -filter Lanczos -resize` command lines;
//   - the peak memory of one composition, against the decoded picture's size.
// bench/setup-image-bench installs libvips and ImageMagick; the program does not depend on them.
// GLib (under libvips) uses "signals" as a name, which Qt defines as a keyword: include it first.
#ifdef KELBO_HAVE_VIPS
#include <vips/vips.h>
#endif

#include "Composer.h"
#include "DesktopBackend.h"
#include "Messages.h"
#include "ScreenSize.h"
#include "VCLImageUtils.h"
#include "tConfig.h"

#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>
#include <sys/resource.h>

namespace {

QTemporaryDir* workDir = nullptr;
QString photo24;  // 6400 x 3600 JPEG: smart fit makes it exactly 3840 x 2160, so the calendar is drawn
QString photo6k;  // 6000 x 4000 JPEG for the resampler comparison
QImage decoded6k; // its decoded 24-bit bitmap

class NoDesktop : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
} noDesktop;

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

QImage Decode(const QString& file) {
    QImageReader reader(file, "jpeg");
    reader.setAutoDetectImageFormat(false);
    return reader.read().convertToFormat(kBitmap24Format);
}

void ConfigureComposition() {
    SetDefaultMessages();
    SetScreenSize(QSize(3840, 2160));
    SetDesktopBackend(&noDesktop);
    AppConfig.AppPath = workDir->path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = 4;
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperShowCalendar = true;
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

void BM_ResampleBitmap(benchmark::State& state) {
    const auto filter = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        QImage bitmap = decoded6k;
        ResampleBitmap(bitmap, 3840, 2160, filter);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_ResampleBitmap)->DenseRange(0, 8)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef KELBO_HAVE_VIPS
void BM_VipsResizeLanczos3(benchmark::State& state) {
    const QImage& source = decoded6k;
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(source.constBits(), source.sizeInBytes(), source.width(),
                                                   source.height(), 3, VIPS_FORMAT_UCHAR);
        // Rows of a BGR888 QImage are 4-byte aligned; 6000 * 3 already is.
        VipsImage* out = nullptr;
        if (vips_resize(in, &out, 3840.0 / 6000.0, "vscale", 2160.0 / 4000.0, "kernel", VIPS_KERNEL_LANCZOS3,
                        nullptr) != 0) {
            state.SkipWithError(vips_error_buffer());
            g_object_unref(in);
            break;
        }
        size_t size = 0;
        void* pixels = vips_image_write_to_memory(out, &size);
        benchmark::DoNotOptimize(pixels);
        g_free(pixels);
        g_object_unref(out);
        g_object_unref(in);
    }
}
BENCHMARK(BM_VipsResizeLanczos3)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_ComposeWallpaper(benchmark::State& state) {
    ConfigureComposition();
    for (auto _ : state) {
        const QString error = ChangeWallpaper(photo24, AppConfig);
        if (!error.isEmpty()) state.SkipWithError(error.toUtf8().constData());
    }
}
BENCHMARK(BM_ComposeWallpaper)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs a command line tool once per iteration; skipped when the tool is not installed.
void RunTool(benchmark::State& state, const QString& program, const QStringList& arguments,
             const char* versionMarker) {
    QProcess probe;
    probe.start(program, {QStringLiteral("-version")});
    probe.waitForFinished(10000);
    if (!probe.readAll().contains(versionMarker)) {
        state.SkipWithError("tool not installed (run bench/setup-image-bench)");
        for (auto _ : state) {
        }
        return;
    }
    for (auto _ : state) {
        QProcess process;
        process.start(program, arguments);
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            state.SkipWithError(process.readAllStandardError().constData());
            break;
        }
    }
}

void BM_VipsResizeCommand(benchmark::State& state) {
    // 6400 x 3600 -> 3840 x 2160 with the default Lanczos3 kernel, written as a BMP like the composer.
    RunTool(state, QStringLiteral("/usr/bin/vips"),
            {QStringLiteral("resize"), photo24, workDir->filePath(QStringLiteral("vips.bmp")),
             QStringLiteral("0.6")},
            "vips");
}
BENCHMARK(BM_VipsResizeCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImageMagickConvert(benchmark::State& state) {
    RunTool(state, QStringLiteral("/usr/bin/convert"),
            {photo24, QStringLiteral("-filter"), QStringLiteral("Lanczos"), QStringLiteral("-resize"),
             QStringLiteral("3840x2160!"),
             QStringLiteral("BMP3:") + workDir->filePath(QStringLiteral("magick.bmp"))},
            "ImageMagick");
}
BENCHMARK(BM_ImageMagickConvert)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peak resident size (VmHWM) in KiB. Linux carries the high-water mark across exec, so the
// child process resets it first (ResetPeakRss).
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

// One composition in a process of its own (so that making the test pictures does not raise the
// high-water mark first): the growth of the peak resident size over what the process held before,
// against the decoded picture's size.
int ComposeOnceAndReport(const QString& file) {
    ConfigureComposition();
    ResetPeakRss();
    const long before = PeakRssKiB();
    const QString error = ChangeWallpaper(file, AppConfig);
    const long after = PeakRssKiB();
    const double decoded24 = 6400.0 * 3600 * 3 / 1024;
    const double decoded32 = 6400.0 * 3600 * 4 / 1024;
    std::printf("Peak memory of one composition: %.1f MiB above the %.1f MiB held before%s%s\n"
                "  = %.2f x the decoded 24-bit picture (%.1f MiB), %.2f x the 32-bit decode (%.1f MiB)\n",
                (after - before) / 1024.0, before / 1024.0,
                error.isEmpty() ? "" : ", error: ", error.toUtf8().constData(), (after - before) / decoded24,
                decoded24 / 1024, (after - before) / decoded32, decoded32 / 1024);
    return error.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    QTemporaryDir dir;
    workDir = &dir;
    if (argc == 3 && QByteArray(argv[1]) == "--compose-once")
        return ComposeOnceAndReport(QString::fromLocal8Bit(argv[2]));

    photo24 = MakePhoto(6400, 3600, QStringLiteral("photo-24mp.jpg"));
    photo6k = MakePhoto(6000, 4000, QStringLiteral("photo-6000x4000.jpg"));
    QProcess once;
    once.setProcessChannelMode(QProcess::ForwardedChannels);
    once.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--compose-once"), photo24});
    once.waitForFinished(120000);

    decoded6k = Decode(photo6k);
#ifdef KELBO_HAVE_VIPS
    if (VIPS_INIT(argv[0])) return 1;
#endif
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
