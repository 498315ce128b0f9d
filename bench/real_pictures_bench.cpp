// Real pictures: every JPEG, PNG and BMP file of Debian's wallpaper packages (desktop-base,
// gnome-backgrounds, mate-backgrounds; bench/setup-image-bench installs them) composed as a change
// does it for a 3840 x 2160 screen (smart fit, Lanczos, the calendar with the "Large Month 4K" theme,
// the BMP saved), each against its own floor: the fastest decode of the same file and the writing of
// a BMP of the size the composition writes (bench/DecodeWriteFloor.h). The two sides of each sample run one
// right after the other, the first alternating; the ratio per picture is the median of its samples' ratios. A
// short picture takes more samples (about 300 ms of floor, at most 60). Limit: every picture within 1.3 x its
// floor.
//
// Usage: real_pictures_bench [samples] [picture ...]   (default 3 samples, the packages' pictures)
#include "BenchSupport.h"
#include "DecodeWriteFloor.h"
#include "DefaultMessages.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QSize kScreen(3840, 2160);
constexpr double kLimit = 1.3;

class NoDesktop : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
} noDesktop;

QStringList PackagePictures() {
    QStringList pictures;
    for (const char* package : {"desktop-base", "gnome-backgrounds", "mate-backgrounds"}) {
        QProcess query;
        query.start(QStringLiteral("dpkg-query"), {QStringLiteral("-L"), QString::fromLatin1(package)});
        query.waitForFinished(30000);
        for (const QByteArray& line : query.readAllStandardOutput().split('\n')) {
            const QString path = QString::fromLocal8Bit(line.trimmed());
            const QString suffix = QFileInfo(path).suffix().toLower();
            if ((suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") ||
                 suffix == QLatin1String("png") || suffix == QLatin1String("bmp")) &&
                QFileInfo(path).isFile())
                pictures << path;
        }
    }
    pictures.removeDuplicates();
    return pictures;
}

// The change as the settings of a 4K desktop with the large calendar theme make it.
void Configure(const QString& programFolder) {
    SetDefaultMessages();
    SetScreenSize(kScreen);
    SetDesktopBackend(&noDesktop);
    AppConfig.AppPath = programFolder + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementSmartFit;
    AppConfig.WallpaperResample = rfLanczos;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperShowCalendar = true;
    const QString theme = QStringLiteral(KELBO_SOURCE_DIR "/data/themes/Large Month 4K/");
    AppConfig.CalBackground = theme + QStringLiteral("background.png");
    AppConfig.CalCurrDayBackground = theme + QStringLiteral("today.png");
    AppConfig.CalPosition = 8;
    AppConfig.CalMarginHorizontal = 160;
    AppConfig.CalMarginVertical = 200;
    AppConfig.CalWidth = AppConfig.CalTextboxWidth = 840;
    AppConfig.CalHeight = AppConfig.CalTextboxHeight = 736;
    AppConfig.CalInnerX = 60;
    AppConfig.CalInnerY = 40;
    AppConfig.CalHeader = 2;
    AppConfig.CalMonthAlign = 1;
    AppConfig.CalTextShadow = true;
    AppConfig.CalTextShadowOffset = 2;
    AppConfig.CalTextShadowDirection = 3;
    const struct {
        TFont* font;
        const char* face;
        int size;
        bool bold;
    } fonts[] = {{&AppConfig.CalMonthFont, "DejaVu Serif", 44, true},
                 {&AppConfig.CalWeekDaysFont, "DejaVu Serif", 22, true},
                 {&AppConfig.CalMonthDaysFont, "DejaVu Sans", 28, false},
                 {&AppConfig.CalCurrDayFont, "DejaVu Sans", 28, true}};
    for (const auto& f : fonts) {
        f.font->Name = QString::fromLatin1(f.face);
        f.font->Size = f.size;
        f.font->Bold = f.bold;
        f.font->Color = clWhite;
    }
}

QString Describe(const QString& picture) {
    QImageReader reader(picture);
    const QSize size = reader.size();
    QString kind = QFileInfo(picture).suffix().toLower();
    if (bench::IsJpegFile(picture)) {
        // A progressive JPEG has a start-of-frame marker 0xFFC2.
        const QByteArray bytes = bench::ReadFileBytes(picture);
        if (bytes.contains("\xFF\xC2")) kind += QStringLiteral(" progressive");
    }
    return QStringLiteral("%1 x %2 %3, %4 KiB")
        .arg(size.width())
        .arg(size.height())
        .arg(kind)
        .arg(QFileInfo(picture).size() / 1024);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QImageReader::setAllocationLimit(1024);
    int samples = 3;
    QStringList pictures;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (i == 1 && argument.toInt() > 0)
            samples = argument.toInt();
        else
            pictures << argument;
    }
    if (pictures.isEmpty()) pictures = PackagePictures();
    if (pictures.isEmpty()) {
        std::fprintf(stderr, "No wallpaper packages installed: run bench/setup-image-bench first.\n");
        return 1;
    }
    QTemporaryDir work;
    Configure(work.path());
    const QString floorFile = work.filePath(QStringLiteral("floor.bmp"));

    std::printf(
        "Real pictures composed for %d x %d (smart fit, Lanczos, calendar \"Large Month 4K\") against "
        "their own decode + BMP write; %d alternating samples each\n",
        kScreen.width(), kScreen.height(), samples);
    std::vector<double> medians;
    int missed = 0, failed = 0;
    QString worst;
    double worstRatio = 0;
    for (const QString& picture : pictures) {
        QSize floorSize = kScreen;
        auto compose = [&] {
            QString error;
            const double ms = bench::TimeMs([&] { error = ChangeWallpaper(picture, AppConfig); });
            // A calendar error still composes; a picture that cannot be read fails the sample.
            return error.isEmpty() || error == strErrorCantDrawCalendar ? ms : -1.0;
        };
        auto floor = [&] {
            bool ok = false;
            const double ms =
                bench::TimeMs([&] { ok = bench::DecodeAndWrite(picture, floorSize, floorFile); });
            return ok ? ms : -1.0;
        };
        // Once each unmeasured: the file in the page cache. The floor writes a BMP of the size the
        // composition wrote (the screen's, or the picture's own when the picture is tiled).
        const bool composed = compose() >= 0;
        floorSize = QImageReader(WallpaperFileName(), "bmp").size();
        if (!composed || floor() < 0) {
            std::printf("%s: cannot be composed or decoded, left out\n", qUtf8Printable(picture));
            ++failed;
            continue;
        }
        // A picture of a few milliseconds is measured in more samples (about a third of a second of
        // floor in all, at most 60), so that its median is not one scheduler hiccup.
        const double once = floor();
        const int pictureSamples =
            once > 0 ? std::clamp(static_cast<int>(300 / once), samples, std::max(samples, 60)) : samples;
        const bench::Pairs pairs = bench::Alternate(pictureSamples, compose, floor);
        if (pairs.Failed) {
            std::printf("%s: a sample failed  MISSED\n", qUtf8Printable(picture));
            ++missed;
            continue;
        }
        const bench::Spread ratio = bench::SpreadOf(pairs.Ratios);
        const bool met = ratio.Median <= kLimit;
        missed += !met;
        medians.push_back(ratio.Median);
        if (ratio.Median > worstRatio) {
            worstRatio = ratio.Median;
            worst = picture;
        }
        std::printf("%-72s %-34s ours %7.1f ms, floor %7.1f ms, ratio %.2f (min %.2f, max %.2f)%s\n",
                    qUtf8Printable(picture), qUtf8Printable(Describe(picture)), bench::Median(pairs.A),
                    bench::Median(pairs.B), ratio.Median, ratio.Min, ratio.Max, met ? "" : "  MISSED");
        std::fflush(stdout);
    }
    std::printf("\n%d pictures compared (%d left out as unreadable by either side)\n", int(medians.size()),
                failed);
    bench::PrintFigure("per-picture median ratios", medians, "", bench::AtMost(kLimit));
    std::printf("  worst: %s (%.2f); pictures over the limit %.1f: %d%s\n", qUtf8Printable(worst), worstRatio,
                kLimit, missed, missed ? "  MISSED" : "");
    return missed ? 1 : 0;
}
