// The preview windows' pictures, side by side with what they are held to, in one run (pairs in
// alternating order, the ratio taken per pair; MISSED beside an aim that is not met):
//   - showing the full-screen preview of a 24-megapixel JPEG on a 3840 x 2160 screen (decode, smart
//     fit, Bilinear, the screen-sized picture painted) against the composer making the wallpaper of
//     the same picture with the same filter (decode, smart fit, Bilinear, saved): aim <= 1.2;
//   - the popup preview's thumbnail of a 24-megapixel JPEG (only the rows Bilinear reads decoded,
//     Bilinear to 150 x 100, shown) against decoding the whole picture into the 24-bit bitmap:
//     aim <= 0.6, as the list window's thumbnail;
//   - the time from the scheduler's call to the popup on the screen with that picture, which must be
//     well inside the scheduler's one-second tick.
#include "BenchSupport.h"
#include "DefaultMessages.h"
#include "MakeDatabase.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/Startup.h"
#include "core/change/DesktopBackend.h"
#include "core/data/ConfigStore.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/data/uData.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"
#include "windows/previews/PopupPreview.h"
#include "windows/previews/Preview.h"
#include "windows/previews/Transitions.h"
#include "windows/support/PictureBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr int kSamples = 11;

class NoDesktop final : public IDesktopBackend {
public:
    void SetWallpaper(const platform::DesktopValues&) override {}
} noDesktop;

// A photo-like picture: smooth colour fields, edges and fine noise, saved as a quality 92 JPEG.
QString MakePhoto(const QTemporaryDir& dir, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int noise = static_cast<int>(random() % 24);
            row[x] = qRgb((x * 255 / width + noise) & 0xFF, (y * 255 / height + noise) & 0xFF,
                          (((x / 97 + y / 61) & 1) ? 200 : 40) + noise / 2);
        }
    }
    const QString file = dir.filePath(QStringLiteral("photo-%1x%2.jpg").arg(width).arg(height));
    image.save(file, "JPEG", 92);
    return file;
}

// Runs a and b as pairs, the one that goes first alternating, and prints both sides and the ratio
// a / b of each pair (median, minimum, maximum; MISSED beside the aim when it is not met).
double SideBySide(const char* what, const char* aName, const std::function<void()>& a, const char* bName,
                  const std::function<void()>& b, double aim) {
    a(); // warm up both
    b();
    std::printf("%s\n", what);
    const bench::Pairs pairs = bench::Alternate(
        kSamples, [&] { return bench::TimeMs(a); }, [&] { return bench::TimeMs(b); });
    bench::PrintPairs(aName, bName, pairs, bench::AtMost(aim));
    std::printf("\n");
    return bench::Median(pairs.Ratios);
}

void FreeClosed() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QImageReader::setAllocationLimit(1024);
    SetTransitionDuration(0);

    QTemporaryDir dir;
    MakeDatabase(DatabaseRecipe{dir.filePath(QStringLiteral("data.db")), {}, {}, {}, {}});
    if (!OpenDataModule(dir.path() + QLatin1Char('/'))) return 1;
    dataMod->tabFiles.Open();
    LoadConfiguration();
    SetDefaultMessages();
    SetScreenSize(QSize(3840, 2160));
    SetDesktopBackend(&noDesktop);
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperPosition = kPlacementSmartFit; // as the preview lays pictures out
    AppConfig.WallpaperResample = rfBilinear;
    AppConfig.WallpaperResampleMinPercent = 80;
    AppConfig.WallpaperShowCalendar = false;

    std::printf("Preview windows, 3840 x 2160 screen, median of %d alternating samples\n\n", kSamples);
    bool met = true;
    for (const QSize size : {QSize(6000, 4000), QSize(6400, 3600)}) {
        const QString photo = MakePhoto(dir, size.width(), size.height());
        const QString what = QStringLiteral("Full-screen preview of a %1 x %2 JPEG (%3 MP)")
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(size.width() * size.height() / 1e6, 0, 'f', 1);
        met &= SideBySide(
                   qPrintable(what), "preview: open, draw and paint",
                   [&] {
                       AppConfig.SelectedPath = photo;
                       auto* preview = new TfrmPreview();
                       preview->repaint();
                       if (preview->imgPreview->Picture().isNull()) std::printf("  (no picture)\n");
                       preview->close();
                       FreeClosed();
                   },
                   "composer: ChangeWallpaper, smart fit, Bilinear",
                   [&] {
                       const QString error = ChangeWallpaper(photo, AppConfig);
                       if (!error.isEmpty()) std::printf("  composer: %s\n", qPrintable(error));
                   },
                   1.2) <= 1.2;
    }

    // The popup over a list of one picture: each step decodes it and makes the thumbnail again.
    const QString photo = MakePhoto(dir, 6000, 4000);
    dataMod->tabFiles.Append();
    dataMod->tabFiles.SetField(QStringLiteral("folder"), dir.path() + QLatin1Char('/'));
    dataMod->tabFiles.SetField(QStringLiteral("filename"), QStringLiteral("photo-6000x4000.jpg"));
    dataMod->tabFiles.Post();
    AppConfig.WallpaperOrdered = true;
    AppConfig.AppShowPopupTime = 30;
    AppConfig.PopupShowing = true;
    auto* popup = new TfrmPopupPreview();
    popup->tmrClose->stop();
    popup->show();
    met &= SideBySide(
               "Popup preview thumbnail of a 6000 x 4000 JPEG (24.0 MP)",
               "popup: next picture, thumbnail shown", [&] { popup->CreatePreview(1); },
               "decoding it (ReadBitmap24)", [&] { (void)ReadBitmap24(photo, "jpeg"); }, 0.6) <= 0.6;
    popup->close();
    FreeClosed();

    std::vector<double> shows;
    for (int i = 0; i < kSamples; ++i) {
        AppConfig.PopupShowing = true;
        shows.push_back(bench::TimeMs([] {
            auto* shown = new TfrmPopupPreview();
            shown->show();
            QCoreApplication::processEvents();
            shown->close();
        }));
        FreeClosed();
    }
    std::printf(
        "From the scheduler's call to the popup on the screen (24 MP picture; the tick is 1000 ms):\n");
    bench::PrintFigure("popup shown", shows, " ms");
    return met ? 0 : 1;
}
