// The preview windows' pictures, side by side with what they are held to, in one run (the median of
// alternating samples; both sides do the same work):
//   - showing the full-screen preview of a 24-megapixel JPEG on a 3840 x 2160 screen (decode, smart
//     fit, Bilinear, the screen-sized picture painted) against the composer making the wallpaper of
//     the same picture with the same filter (decode, smart fit, Bilinear, saved): aim <= 1.2;
//   - the popup preview's thumbnail of a 24-megapixel JPEG (decode, Bilinear to 150 x 100, shown)
//     against decoding the picture into the 24-bit bitmap alone: aim <= 1.1;
//   - the time from the scheduler's call to the popup on the screen with that picture, which must be
//     well inside the scheduler's one-second tick.
#include "Composer.h"
#include "ConfigStore.h"
#include "DesktopBackend.h"
#include "MakeDatabase.h"
#include "Messages.h"
#include "PictureBox.h"
#include "Pictures.h"
#include "PopupPreview.h"
#include "Preview.h"
#include "ScreenSize.h"
#include "Startup.h"
#include "Transitions.h"
#include "VCLImageUtils.h"
#include "tConfig.h"
#include "uData.h"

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

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double TimeMs(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Runs a and b alternately and prints both medians and the ratio a / b: the median of the ratios of
// the pairs taken one right after the other, so that a busy machine slows both sides of a pair alike.
double SideBySide(const char* what, const char* aName, const std::function<void()>& a, const char* bName,
                  const std::function<void()>& b, double aim) {
    a(); // warm up both
    b();
    std::vector<double> as, bs, ratios;
    for (int i = 0; i < kSamples; ++i) {
        // Which side goes first alternates too.
        const bool aFirst = i % 2 == 0;
        const double first = TimeMs(aFirst ? a : b);
        const double second = TimeMs(aFirst ? b : a);
        as.push_back(aFirst ? first : second);
        bs.push_back(aFirst ? second : first);
        ratios.push_back(as.back() / bs.back());
    }
    const double ratio = Median(ratios);
    std::printf("%s\n  %-44s %8.1f ms\n  %-44s %8.1f ms\n", what, aName, Median(as), bName, Median(bs));
    std::printf("  ratio %.3f (aim <= %.1f) %s\n\n", ratio, aim, ratio <= aim ? "met" : "NOT MET");
    return ratio;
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
    AppConfig.WallpaperPosition = 4; // smart fit, as the preview lays pictures out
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
               "decoding it (ReadBitmap24)", [&] { (void)ReadBitmap24(photo, "jpeg"); }, 1.1) <= 1.1;
    popup->close();
    FreeClosed();

    std::vector<double> shows;
    for (int i = 0; i < kSamples; ++i) {
        AppConfig.PopupShowing = true;
        shows.push_back(TimeMs([] {
            auto* shown = new TfrmPopupPreview();
            shown->show();
            QCoreApplication::processEvents();
            shown->close();
        }));
        FreeClosed();
    }
    std::printf("From the scheduler's call to the popup on the screen (24 MP picture): %.1f ms (median; the "
                "tick is 1000 ms)\n",
                Median(shows));
    return met ? 0 : 1;
}
