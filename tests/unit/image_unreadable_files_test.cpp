// Names in the list that are no picture files: a FIFO, a folder and a device. Every way a picture is
// decoded refuses them at once, without waiting for a FIFO's writer or reading a device without end,
// and a wallpaper change tells them with its own error texts.
#include "DefaultMessages.h"
#include "SavedAppConfig.h"
#include "TestFifo.h"
#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/data/tConfig.h"
#include "core/image/Composer.h"
#include "core/image/Filters.h"
#include "core/image/Pictures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class RecordingDesktop : public IDesktopBackend {
public:
    int calls = 0;
    void SetWallpaper(const platform::DesktopValues&) override { ++calls; }
};

class UnreadableFiles : public testing::Test {
protected:
    QTemporaryDir dir;
    std::vector<std::unique_ptr<TestFifo>> fifos;

    // Each kind of name under each picture extension, with what a wallpaper change says of it.
    struct Name {
        QString path, change;
    };
    std::vector<Name> Names() {
        std::vector<Name> names;
        for (const char* ext : {"jpg", "png", "bmp"}) {
            const QString kind = QString::fromLatin1(ext).toUpper();
            const QString fifo = dir.filePath(QStringLiteral("fifo.") + ext);
            fifos.push_back(std::make_unique<TestFifo>(fifo));
            names.push_back({fifo, QStringLiteral("Can't convert %1 file: fifo.%2").arg(kind, ext)});
            const QString folder = dir.filePath(QStringLiteral("folder.") + ext);
            EXPECT_TRUE(QDir().mkdir(folder));
            names.push_back({folder, QStringLiteral("File doesn\u00b4t exist: folder.") + ext});
            const QString zero = dir.filePath(QStringLiteral("zero.") + ext);
            EXPECT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
            names.push_back({zero, QStringLiteral("Can't convert %1 file: zero.%2").arg(kind, ext)});
        }
        return names;
    }
    bool AnyReaderBlocked() const {
        for (const auto& fifo : fifos)
            if (fifo->ReaderBlocked()) return true;
        return false;
    }
};

} // namespace

TEST_F(UnreadableFiles, EveryDecodingRefusesThemAtOnce) {
    const std::pair<const char*, std::function<void(const QString&, const QByteArray&)>> readers[] = {
        {"ReadPicture", [](const QString& path, const QByteArray& format) { ReadPicture(path, format); }},
        {"ReadBitmap24", [](const QString& path, const QByteArray& format) { ReadBitmap24(path, format); }},
        {"ReadThumbnail24",
         [](const QString& path, const QByteArray& format) {
             ReadThumbnail24(path, format, QSize(131, 90), nullptr);
         }},
        {"ReadJpegResampled",
         [](const QString& path, const QByteArray&) {
             ReadJpegResampled(
                 path, [](QSize) { return QSize(64, 48); }, rfBilinear);
         }},
    };
    for (const Name& name : Names()) {
        for (const auto& [what, read] : readers) {
            SCOPED_TRACE(std::string(what) + " " + name.path.toStdString());
            QElapsedTimer clock;
            clock.start();
            EXPECT_THROW(read(name.path, WallpaperPictureFormat(name.path)), EConvertError);
            EXPECT_LT(clock.elapsed(), 2000);
        }
    }
    EXPECT_FALSE(AnyReaderBlocked());
}

TEST_F(UnreadableFiles, AWallpaperChangeTellsThemWithItsOwnTexts) {
    SetDefaultMessages();
    const SavedAppConfig saved;
    RecordingDesktop desktop;
    SetDesktopBackend(&desktop);
    SetScreenSize(QSize(64, 48));
    AppConfig.AppPath = dir.path() + QLatin1Char('/');
    AppConfig.WallpaperShowCalendar = false;
    AppConfig.WallpaperResample = rfLanczos;
    for (const Name& name : Names()) {
        for (const uint8_t position : {kPlacementTile, kPlacementStretch, kPlacementSmartFit}) {
            AppConfig.WallpaperPosition = position;
            EXPECT_EQ(ChangeWallpaper(name.path, AppConfig), name.change) << int(position);
        }
    }
    EXPECT_FALSE(AnyReaderBlocked());
    SetDesktopBackend(nullptr);
    SetScreenSize(QSize());
}
