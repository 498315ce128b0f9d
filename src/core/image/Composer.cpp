#include "core/image/Composer.h"

#include "core/Exceptions.h"
#include "core/Messages.h"
#include "core/ScreenSize.h"
#include "core/change/DesktopBackend.h"
#include "core/data/SettingsKeys.h"
#include "core/image/Bitmap24.h"
#include "core/image/Calendar.h"
#include "core/image/Centring.h"
#include "core/image/Pictures.h"
#include "core/image/Resampler.h"
#include "core/image/SmartFit.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

const char kWallpaperName[] = "xqb_wallpaper.bmp";

// A change works with bitmaps of tens of megabytes; freed, the allocator keeps most of that for later
// instead of giving it back, and a program that waits in the tray for hours would hold it all day.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void PutLE(char* at, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A 24-bit bitmap's rows already hold blue, green, red, as a BMP file does: they are written as they
// are, bottom row first, with the header the image plugins' writer gives (the same bytes, without
// its conversion of the whole picture to 32 bits first).
void WriteBmp24(QIODevice& file, const QImage& bitmap) {
    const qint64 rowBytes = (qint64{bitmap.width()} * 3 + 3) & ~qint64{3};
    const qint64 imageBytes = rowBytes * bitmap.height();
    if (54 + imageBytes > 0xFFFFFFFFLL)
        throw EInOutError(QStringLiteral("The bitmap is too large for a BMP file"));
    char header[54] = {'B', 'M'};
    PutLE(header + 2, static_cast<quint32>(54 + imageBytes), 4);
    PutLE(header + 10, 54, 4);
    PutLE(header + 14, 40, 4);
    PutLE(header + 18, static_cast<quint32>(bitmap.width()), 4);
    PutLE(header + 22, static_cast<quint32>(bitmap.height()), 4);
    PutLE(header + 26, 1, 2);
    PutLE(header + 28, 24, 2);
    PutLE(header + 34, static_cast<quint32>(imageBytes), 4);
    PutLE(header + 38, static_cast<quint32>(bitmap.dotsPerMeterX()), 4);
    PutLE(header + 42, static_cast<quint32>(bitmap.dotsPerMeterY()), 4);
    if (file.write(header, sizeof header) != sizeof header) throw EInOutError(file.errorString());
    // A few hundred kilobytes of rows per write; the padding at the end of each row stays zero.
    const int rowsPerWrite = static_cast<int>(std::clamp<qint64>((512 << 10) / rowBytes, 1, bitmap.height()));
    QByteArray rows(rowsPerWrite * rowBytes, '\0');
    for (int y = bitmap.height() - 1; y >= 0;) {
        const int count = std::min(rowsPerWrite, y + 1);
        for (int i = 0; i < count; ++i, --y)
            std::memcpy(rows.data() + i * rowBytes, bitmap.constScanLine(y),
                        static_cast<size_t>(bitmap.width()) * 3);
        const qint64 bytes = count * rowBytes;
        if (file.write(rows.constData(), bytes) != bytes) throw EInOutError(file.errorString());
    }
}

void Save(const QImage& bitmap, const QString& fileName) {
    // Written beside the old wallpaper and renamed over it, so the desktop never gets half a file.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) throw EInOutError(file.errorString());
    if (bitmap.format() == kBitmap24Format) {
        WriteBmp24(file, bitmap);
    } else {
        QImageWriter writer(&file, "bmp");
        if (!writer.write(bitmap)) throw EInOutError(writer.errorString());
    }
    if (!file.commit()) throw EInOutError(file.errorString());
}

// The wallpaper file, written on a thread of its own while the desktop is given the picture from
// memory. It is complete and on disk before the change is done: Wait is called before the change
// returns (and by the desktop before it points anything at the file). A small picture's file is
// written at once: a thread would cost more than it saves.
class BackgroundSave {
public:
    BackgroundSave(const QImage& bitmap, const QString& fileName) {
        auto save = [this, bitmap, fileName] {
            try {
                Save(bitmap, fileName);
                m_written = true;
            } catch (const std::exception&) {
                m_written = false;
            }
        };
        if (bitmap.sizeInBytes() < kSaveOnThreadBytes)
            save();
        else
            m_thread = std::thread(save);
    }
    ~BackgroundSave() { Wait(); }
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // Waits for the file; true when it was written.
    bool Wait() {
        if (m_thread.joinable()) m_thread.join();
        return m_written;
    }

private:
    static constexpr qsizetype kSaveOnThreadBytes = 4 << 20;
    bool m_written = false;
    std::thread m_thread;
};

// Where the composed picture comes from: a JPEG that is resampled is resampled while it is decoded
// (the same pixels as decoding it whole and resampling after, without the whole picture in memory);
// anything else is decoded first.
bool ResamplesWhileDecoding(const char* format, uint8_t filter, uint8_t position) {
    return std::strcmp(format, "jpeg") == 0 && filter < kResampleFilterCount &&
           (position == kPlacementStretch || position == kPlacementSmartFit);
}

void ApplyDesktopValues(int style, int x, int y, const platform::DesktopPicture* picture) {
    std::string tile = "0";
    int originX = 0, originY = 0;
    // The desktop's own values know a tiled or centred picture by the tile flag, and centre it as
    // style 0.
    if (style == kDesktopTile) {
        tile = "1";
    } else if (style == kDesktopCentre) {
        style = kDesktopTile;
    } else if (style == kDesktopCentreAtOrigin) {
        style = kDesktopTile;
        originX = x;
        originY = y;
    }
    platform::DesktopValues values;
    values.Wallpaper = WallpaperFileName().toStdString();
    values.TileWallpaper = tile;
    values.WallpaperStyle = std::to_string(style);
    values.WallpaperOriginX = std::to_string(originX);
    values.WallpaperOriginY = std::to_string(originY);
    if (picture)
        DesktopBackend().ShowWallpaper(values, *picture);
    else
        DesktopBackend().SetWallpaper(values);
}

} // namespace

QString WallpaperFileName() {
    const QString& folder = AppConfig.AppPath;
    return folder.endsWith(QLatin1Char('/')) ? folder + QLatin1String(kWallpaperName)
                                             : folder + QLatin1Char('/') + QLatin1String(kWallpaperName);
}

QString ChangeWallpaper(const QString& path, tConfig& config) {
    QString error;
    const QString wallpaperFile = WallpaperFileName();
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString ext = dot < 0 ? QString() : name.mid(dot).toUpper();

    const uint8_t filter = config.WallpaperResample;
    int style = kDesktopStretch;
    if (config.WallpaperPosition == kPlacementTile)
        style = kDesktopTile;
    else if (config.WallpaperPosition == kPlacementCentre)
        style = kDesktopCentre;
    else if (config.WallpaperPosition == kPlacementStretch)
        style = kDesktopStretch;

    const QFileInfo info(path);
    if (!info.exists() || info.isDir()) return strFileNotExist + QLatin1Char(' ') + name;

    const char* format = nullptr;
    QString branchMessage;
    if (ext == QLatin1String(".JPG") || ext == QLatin1String(".JPEG")) {
        format = "jpeg";
        branchMessage = strErrorConvertJPG;
    } else if (ext == QLatin1String(".PNG")) {
        format = "png";
        branchMessage = strErrorConvertPNG;
    } else if (ext == QLatin1String(".BMP")) {
        format = "bmp";
        branchMessage = strErrorConvertBMP;
    }

    QImage bitmap;
    std::optional<BackgroundSave> saving;
    // The calendar's pictures are decoded while the wallpaper is resampled, once it is known that the
    // calendar will be drawn (on a screen-sized bitmap).
    std::optional<CalendarPictures> calendarPictures;
    auto loadCalendarPicturesFor = [&](QSize composed) {
        if (!config.WallpaperShowCalendar || composed != ScreenSize()) return;
        try {
            calendarPictures = LoadCalendarPicturesAhead(config);
        } catch (const std::system_error&) {
            // No thread to be had: the calendar loads its pictures itself.
        }
    };
    if (format) {
        try {
            const uint8_t position = config.WallpaperPosition;
            std::optional<tWallConf> fit;
            bool streamed = false;
            if (ResamplesWhileDecoding(format, filter, position)) {
                bitmap = ReadJpegResampled(
                    path,
                    [&](QSize size) {
                        const QSize screen = ScreenSize();
                        QSize target;
                        if (position == kPlacementStretch) {
                            if (size.width() != screen.width()) target = screen;
                            if (target.isValid()) loadCalendarPicturesFor(screen);
                        } else {
                            fit = CalcSmartFit(size.width(), size.height());
                            if (fit->NeedResample) {
                                target = QSize(fit->Width, fit->Height);
                                loadCalendarPicturesFor(fit->CenterOnBackground ? screen : target);
                            }
                        }
                        streamed = target.isValid();
                        return target;
                    },
                    filter);
            } else {
                bitmap = ReadBitmap24(path, format);
            }
            if (filter < kResampleFilterCount) {
                if (position == kPlacementStretch) {
                    const QSize screen = ScreenSize();
                    if (!streamed && bitmap.width() != screen.width()) {
                        loadCalendarPicturesFor(screen);
                        ResampleBitmap(bitmap, screen.width(), screen.height(), filter);
                    }
                } else if (position == kPlacementSmartFit) {
                    const QSize screen = ScreenSize();
                    if (!streamed) fit = CalcSmartFit(bitmap.width(), bitmap.height());
                    if (!streamed && fit->NeedResample) {
                        loadCalendarPicturesFor(fit->CenterOnBackground ? screen
                                                                        : QSize(fit->Width, fit->Height));
                        ResampleBitmap(bitmap, fit->Width, fit->Height, filter);
                    }
                    // Centred on a bitmap of the screen's size, a fitted picture higher than the screen
                    // is cut at the top and the bottom as the desktop would cut it, and gets its calendar.
                    if (fit->CenterOnBackground)
                        bitmap = CenterOnBackground(std::move(bitmap), screen,
                                                    TColorToQColor(AppConfig.WallpaperBackground).rgb());
                    // An undecided style comes with a picture the desktop must not distort: centre it.
                    style = fit->Style < 0 ? kDesktopCentre : fit->Style;
                }
            }
            if (config.WallpaperShowCalendar && bitmap.size() == ScreenSize()) {
                try {
                    DrawCalendar(bitmap, config, calendarPictures ? &*calendarPictures : nullptr);
                } catch (const std::exception&) {
                    error = strErrorCantDrawCalendar;
                }
            }
            saving.emplace(bitmap, wallpaperFile);
        } catch (const std::exception&) {
            error = branchMessage + QLatin1Char(' ') + name;
            bitmap = QImage();
        }
    }

    // The desktop gets the picture from memory while the file is written (when it can take it from
    // there); a failed save leaves the desktop with what the file held before.
    if (saving && bitmap.format() == kBitmap24Format) {
        platform::DesktopPicture picture;
        picture.Bits = bitmap.constBits();
        picture.Width = bitmap.width();
        picture.Height = bitmap.height();
        picture.BytesPerLine = static_cast<long>(bitmap.bytesPerLine());
        picture.FileWritten = [&saving] { return saving->Wait(); };
        ApplyDesktopValues(style, 0, 0, &picture);
    } else {
        if (saving) saving->Wait();
        ApplyDesktopValues(style, 0, 0, nullptr);
    }
    if (saving && !saving->Wait()) error = branchMessage + QLatin1Char(' ') + name;
    saving.reset();
    bitmap = QImage();
    // Only now, with the desktop showing the picture, is the change's working memory all free.
    ReturnFreedMemory();
    return error;
}

void SetDesktopWallpaper(int style, int x, int y) {
    ApplyDesktopValues(style, x, y, nullptr);
}
