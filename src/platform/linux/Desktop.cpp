// Linux desktop wallpaper. The values live in $XDG_CONFIG_HOME/KelboWallpaper/desktop.ini, in the
// section the Windows registry key is named after. Applying picks the running desktop from
// XDG_CURRENT_DESKTOP: GNOME, KDE Plasma, XFCE, MATE, Cinnamon, LXQt, LXDE and Budgie get the file
// through their own settings (the last five also get the root-window pixmap); any other X11 session
// (a bare X server, a plain window manager) gets a root-window pixmap, as xsetroot-style tools do, placed
// on each monitor by the style. External tools are always run with argument lists, never through a shell.
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRect>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

namespace platform {

namespace {

const char kSection[] = "[Control Panel\\Desktop]";
const char* const kKeys[] = {"Wallpaper", "TileWallpaper", "WallpaperStyle", "WallpaperOriginX",
                             "WallpaperOriginY"};

QString ConfigHome() {
    const QString home = qEnvironmentVariable("XDG_CONFIG_HOME");
    return home.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : home;
}

std::string* Field(DesktopValues& values, int index) {
    std::string* fields[] = {&values.Wallpaper, &values.TileWallpaper, &values.WallpaperStyle,
                             &values.WallpaperOriginX, &values.WallpaperOriginY};
    return fields[index];
}

enum class Placement { Tile, Centre, Stretch };

Placement PlacementOf(const DesktopValues& values) {
    if (values.TileWallpaper == "1" && values.WallpaperStyle == "0") return Placement::Tile;
    if (values.TileWallpaper == "0" && values.WallpaperStyle == "2") return Placement::Stretch;
    return Placement::Centre;
}

// The picture of the wallpaper being applied, while its file may still be being written.
const DesktopPicture* pendingPicture = nullptr;

// Every desktop but a bare X session is told of the file through a tool run here and then reads it:
// the file is complete before any tool runs.
void WaitForWallpaperFile() {
    if (pendingPicture && pendingPicture->FileWritten) pendingPicture->FileWritten();
}

bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
    WaitForWallpaperFile();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return false;
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (output) *output = process.readAllStandardOutput();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The desktops that keep their background in gsettings: the picture under one key of the schema and
// the placement under picture-options, with the names GNOME, Budgie, MATE and Cinnamon share.
bool SetGsettings(const QString& schema, const QString& key, const QString& value) {
    return Run(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, value});
}

bool SetGsettingsPicture(const QString& schema, const QString& key, const QString& picture,
                         Placement placement) {
    const QString options = placement == Placement::Tile      ? QStringLiteral("wallpaper")
                            : placement == Placement::Stretch ? QStringLiteral("stretched")
                                                              : QStringLiteral("centered");
    const bool ok = SetGsettings(schema, key, picture);
    return SetGsettings(schema, QStringLiteral("picture-options"), options) && ok;
}

QString FileUri(const QString& file) {
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

bool ApplyGnome(const QString& file, Placement placement) {
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    const bool ok = SetGsettingsPicture(schema, QStringLiteral("picture-uri"), FileUri(file), placement);
    // GNOME 42 and later show picture-uri-dark in dark mode; older versions lack the key.
    SetGsettings(schema, QStringLiteral("picture-uri-dark"), FileUri(file));
    return ok;
}

// MATE's desktop (caja) and Cinnamon's (nemo) follow their own background keys; MATE names the file by
// its path, Cinnamon by its URI.
bool ApplyMate(const QString& file, Placement placement) {
    return SetGsettingsPicture(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                               file, placement);
}

bool ApplyCinnamon(const QString& file, Placement placement) {
    return SetGsettingsPicture(QStringLiteral("org.cinnamon.desktop.background"),
                               QStringLiteral("picture-uri"), FileUri(file), placement);
}

// LXQt (pcmanfm-qt) and LXDE (pcmanfm) draw the desktop from their file manager, which a second
// instance tells to change its wallpaper. Both name the modes alike for these three placements.
bool ApplyPcmanfm(const QString& program, const QString& file, Placement placement) {
    const QString mode = placement == Placement::Tile      ? QStringLiteral("tile")
                         : placement == Placement::Stretch ? QStringLiteral("stretch")
                                                           : QStringLiteral("center");
    return Run(program,
               {QStringLiteral("--set-wallpaper=") + file, QStringLiteral("--wallpaper-mode=") + mode});
}

bool ApplyKde(const QString& file, Placement placement) {
    const int fillMode = placement == Placement::Tile ? 3 : placement == Placement::Stretch ? 0 : 6;
    // The path is outside input inside a script: it only ever enters as a JSON string literal.
    const QString url = FileUri(file);
    const QByteArray quoted = QJsonDocument(QJsonArray{url}).toJson(QJsonDocument::Compact);
    const QString jsUrl = QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
    // Plasma does not reload an unchanged path, so a blank image goes first.
    const QString script =
        QStringLiteral(
            "var all = desktops(); for (var i = 0; i < all.length; i++) { var d = all[i]; "
            "d.wallpaperPlugin = 'org.kde.image'; "
            "d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General']; "
            "d.writeConfig('Image', ''); d.writeConfig('Image', %1); d.writeConfig('FillMode', %2); }")
            .arg(jsUrl)
            .arg(fillMode);
    return Run(QStringLiteral("dbus-send"),
               {QStringLiteral("--session"), QStringLiteral("--type=method_call"),
                QStringLiteral("--dest=org.kde.plasmashell"), QStringLiteral("/PlasmaShell"),
                QStringLiteral("org.kde.PlasmaShell.evaluateScript"), QStringLiteral("string:") + script});
}

bool ApplyXfce(const QString& file, Placement placement) {
    const QString style = placement == Placement::Tile      ? QStringLiteral("2")
                          : placement == Placement::Stretch ? QStringLiteral("3")
                                                            : QStringLiteral("1");
    const QString channel = QStringLiteral("xfce4-desktop");
    QByteArray listing;
    if (!Run(QStringLiteral("xfconf-query"), {QStringLiteral("-c"), channel, QStringLiteral("-l")}, &listing))
        return false;
    QStringList properties;
    for (const QByteArray& line : listing.split('\n')) {
        const QString property = QString::fromUtf8(line.trimmed());
        if (property.startsWith(QLatin1String("/backdrop/screen0/")) &&
            property.endsWith(QLatin1String("/last-image")))
            properties << property;
    }
    if (properties.isEmpty())
        properties << QStringLiteral("/backdrop/screen0/monitor0/workspace0/last-image");
    bool ok = true;
    for (const QString& property : properties) {
        const QString styleProperty =
            property.left(property.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/image-style");
        ok = Run(QStringLiteral("xfconf-query"),
                 {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-n"),
                  QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), file}) &&
             ok;
        ok = Run(QStringLiteral("xfconf-query"),
                 {QStringLiteral("-c"), channel, QStringLiteral("-p"), styleProperty, QStringLiteral("-n"),
                  QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"), style}) &&
             ok;
    }
    // xfdesktop keeps showing its cached picture when the path did not change.
    Run(QStringLiteral("xfdesktop"), {QStringLiteral("--reload")});
    return ok;
}

int IgnoreXErrors(Display*, XErrorEvent*) {
    return 0;
}

Pixmap ReadPixmapProperty(Display* display, Window root, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    Pixmap pixmap = None;
    if (XGetWindowProperty(display, root, property, 0, 1, False, XA_PIXMAP, &type, &format, &count,
                           &remaining, &data) == Success &&
        type == XA_PIXMAP && format == 32 && count == 1 && data)
        pixmap = *reinterpret_cast<Pixmap*>(data);
    if (data) XFree(data);
    return pixmap;
}

// 24-bit rows (blue, green, red), top row first.
struct Rows24 {
    const uchar* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    qsizetype BytesPerLine = 0;

    explicit Rows24(const QImage& bitmap)
        : Bits(bitmap.constBits()), Width(bitmap.width()), Height(bitmap.height()),
          BytesPerLine(bitmap.bytesPerLine()) {}
    Rows24(const uchar* bits, int width, int height, qsizetype bytesPerLine)
        : Bits(bits), Width(width), Height(height), BytesPerLine(bytesPerLine) {}
    const uchar* Row(int y) const { return Bits + y * BytesPerLine; }
};

// A pixel as the server's 24-bit true-colour visual takes it (0xffRRGGBB words).
inline quint32 ServerPixel(const uchar* bgr) {
    return 0xFF000000u | quint32{bgr[2]} << 16 | quint32{bgr[1]} << 8 | bgr[0];
}

// A run of count pixels as server words; on a little-endian machine four pixels at a time, from three
// 32-bit loads.
inline void ServerPixels(const uchar* in, int count, quint32* out) {
    int i = 0;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (; i + 4 <= count; i += 4, in += 12) {
            quint32 a, b, c;
            std::memcpy(&a, in, 4);
            std::memcpy(&b, in + 4, 4);
            std::memcpy(&c, in + 8, 4);
            out[i] = 0xFF000000u | (a & 0xFFFFFFu);
            out[i + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFFu) << 8;
            out[i + 2] = 0xFF000000u | b >> 16 | (c & 0xFFu) << 16;
            out[i + 3] = 0xFF000000u | c >> 8;
        }
    }
    for (; i < count; ++i, in += 3) out[i] = ServerPixel(in);
}

// Row y of one monitor as the desktop shows the picture there: tiled from the monitor's origin, or
// centred on black (cut on both sides when it is larger than the monitor).
void MonitorRow(const Rows24& picture, bool tile, int monitorWidth, int monitorHeight, int y, quint32* out) {
    if (tile) {
        const uchar* row = picture.Row(y % picture.Height);
        for (int x = 0; x < monitorWidth; x += picture.Width) {
            ServerPixels(row, std::min(picture.Width, monitorWidth - x), out + x);
        }
        return;
    }
    const quint32 black = 0xFF000000u;
    const int top = (monitorHeight - picture.Height) / 2, left = (monitorWidth - picture.Width) / 2;
    const int sourceY = y - top;
    if (sourceY < 0 || sourceY >= picture.Height) {
        std::fill(out, out + monitorWidth, black);
        return;
    }
    const int from = std::max(0, left), to = std::min(monitorWidth, left + picture.Width);
    std::fill(out, out + from, black);
    if (to > from) ServerPixels(picture.Row(sourceY) + 3 * (from - left), to - from, out + from);
    std::fill(out + std::max(from, to), out + monitorWidth, black);
}

// One monitor's rectangle of the root window and the picture it shows there.
struct MonitorPicture {
    QRect Area;
    Rows24 Picture;
};

// The root window as the desktop shows the wallpaper: each monitor shows the picture placed by the
// style within its own rectangle, and what no monitor shows is black.
struct RootPicture {
    int Width = 0;
    int Height = 0;
    bool Tile = false;
    std::vector<MonitorPicture> Monitors; // the primary monitor last: where monitors overlap, it shows

    bool OneMonitorOnTheWhole() const {
        return Monitors.size() == 1 && Monitors[0].Area == QRect(0, 0, Width, Height);
    }
};

// Root row y.
void ScreenRow(const RootPicture& root, int y, quint32* out) {
    if (root.OneMonitorOnTheWhole()) {
        MonitorRow(root.Monitors[0].Picture, root.Tile, root.Width, root.Height, y, out);
        return;
    }
    std::fill(out, out + root.Width, 0xFF000000u);
    for (const MonitorPicture& monitor : root.Monitors) {
        const QRect& area = monitor.Area;
        if (y < area.top() || y > area.bottom()) continue;
        MonitorRow(monitor.Picture, root.Tile, area.width(), area.height(), y - area.top(),
                   out + area.left());
    }
}

// The monitors' rectangles within the root window (RandR 1.5), the primary one last; the whole root
// window when the server names none.
std::vector<QRect> MonitorAreas(Display* display, Window root, int width, int height) {
    const QRect whole(0, 0, width, height);
    std::vector<QRect> areas;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &eventBase, &errorBase) && XRRQueryVersion(display, &major, &minor) &&
        (major > 1 || (major == 1 && minor >= 5))) {
        int count = 0;
        if (XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count)) {
            QRect primary;
            for (int i = 0; i < count; ++i) {
                const QRect area =
                    QRect(monitors[i].x, monitors[i].y, monitors[i].width, monitors[i].height) & whole;
                if (area.isEmpty()) continue;
                if (monitors[i].primary && primary.isEmpty())
                    primary = area;
                else
                    areas.push_back(area);
            }
            if (!primary.isEmpty()) areas.push_back(primary);
            XRRFreeMonitors(monitors);
        }
    }
    if (areas.empty()) areas.push_back(whole);
    return areas;
}

// Rows of the screen per request when the pixels go through the connection: they are made a strip at
// a time, never as a whole second screen-sized copy of the picture.
constexpr int kStripRows = 64;

// The bytes of one band of screen rows in the shared memory segment. The segment holds two bands: one
// is filled while the server copies the other into the pixmap.
constexpr size_t kBandBytes = 512 << 10;

// The shared memory segment the screen's rows go through, made at the first change that needs it and
// kept, attached here, for the program's life: a new segment costs its pages afresh every time. It
// is marked for removal as soon as it is made, so it goes with the program however the program ends.
struct SharedBands {
    int Id = -1;
    char* Address = nullptr;
    size_t Size = 0;
};
SharedBands keptBands;

void DropSharedBands() {
    if (keptBands.Address) shmdt(keptBands.Address);
    keptBands = SharedBands{};
}

// The kept segment, made (or made again, larger) to hold at least size bytes; false when none can be had.
bool SharedBandsOf(size_t size) {
    if (keptBands.Address && keptBands.Size >= size) return true;
    DropSharedBands();
    const int id = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
    if (id < 0) return false;
    void* address = shmat(id, nullptr, 0);
    shmctl(id, IPC_RMID, nullptr);
    if (address == reinterpret_cast<void*>(-1)) return false;
    keptBands = {id, static_cast<char*>(address), size};
    return true;
}

bool sharedMemoryFailed = false;
int NoteSharedMemoryFailure(Display*, XErrorEvent*) {
    sharedMemoryFailed = true;
    return 0;
}

// Waits until at most `allowed` of the bands sent are still being copied by the server (each sends a
// completion event once it has been). Its completion is usually there already, while the next band
// was being made; otherwise one round trip brings every completion due. False when a band failed
// (it sends no completion).
bool WaitForBands(Display* display, int completion, int& inFlight, int allowed) {
    XEvent event;
    while (inFlight > allowed && XCheckTypedEvent(display, completion, &event)) --inFlight;
    if (inFlight <= allowed) return true;
    XSync(display, False);
    while (inFlight > 0 && XCheckTypedEvent(display, completion, &event)) --inFlight;
    return inFlight == 0 && !sharedMemoryFailed;
}

// The screen's pixels through shared memory that the server reads itself, as image tools do, instead
// of 33 MB through the connection: a band of rows at a time, made in one half of the kept segment
// while the server copies the band before from the other. False when the server cannot (a display on
// another machine, no MIT-SHM) or a band failed; the caller then sends every row through the
// connection.
bool PutThroughSharedMemory(Display* display, Visual* visual, int depth, Pixmap pixmap, GC gc,
                            const RootPicture& root) {
    const int width = root.Width, height = root.Height;
    if (!XShmQueryExtension(display)) return false;
    XShmSegmentInfo segment{};
    XImage* image = XShmCreateImage(display, visual, depth, ZPixmap, nullptr, &segment, width, 1);
    if (!image) return false;
    const bool nativeWords = image->bits_per_pixel == 32 &&
                             image->byte_order == (Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst);
    const size_t lineBytes = static_cast<size_t>(image->bytes_per_line);
    const int bandRows = static_cast<int>(std::clamp<size_t>(kBandBytes / lineBytes, 1, height));
    const size_t bandBytes = lineBytes * bandRows;
    if (!nativeWords || !SharedBandsOf(2 * bandBytes)) {
        XDestroyImage(image);
        return false;
    }
    // The image names one band; the band sent is chosen by where its data starts in the segment.
    image->height = bandRows;
    segment.shmid = keptBands.Id;
    segment.shmaddr = keptBands.Address;
    segment.readOnly = True;
    XSync(display, False);
    sharedMemoryFailed = false;
    auto* oldHandler = XSetErrorHandler(NoteSharedMemoryFailure);
    XShmAttach(display, &segment);
    XSync(display, False);
    bool drawn = !sharedMemoryFailed;
    if (drawn) {
        const int completion = XShmGetEventBase(display) + ShmCompletion;
        int inFlight = 0;
        for (int top = 0, band = 0; top < height && drawn; top += bandRows, ++band) {
            // The half this band goes into was sent two bands ago: the server must be done with it.
            drawn = WaitForBands(display, completion, inFlight, 1);
            if (!drawn) break;
            image->data = keptBands.Address + (band % 2) * bandBytes;
            const int rows = std::min(bandRows, height - top);
            for (int y = 0; y < rows; ++y)
                ScreenRow(root, top + y, reinterpret_cast<quint32*>(image->data + y * lineBytes));
            XShmPutImage(display, pixmap, gc, image, 0, 0, 0, top, width, rows, True);
            XFlush(display);
            ++inFlight;
        }
        drawn = WaitForBands(display, completion, inFlight, 0) && drawn;
        XShmDetach(display, &segment);
        XSync(display, False);
        drawn = drawn && !sharedMemoryFailed;
    }
    XSetErrorHandler(oldHandler);
    image->data = nullptr;
    XDestroyImage(image);
    // A segment the server could not take is not kept: the next change tries a new one.
    if (!drawn) DropSharedBands();
    return drawn;
}

// The screen's pixels through the connection, a strip at a time.
bool PutThroughConnection(Display* display, Visual* visual, int depth, Pixmap pixmap, GC gc,
                          const RootPicture& root) {
    const int width = root.Width, height = root.Height;
    std::vector<quint32> strip(static_cast<size_t>(width) * kStripRows);
    for (int top = 0; top < height; top += kStripRows) {
        const int rows = std::min(kStripRows, height - top);
        for (int y = 0; y < rows; ++y)
            ScreenRow(root, top + y, strip.data() + static_cast<size_t>(y) * width);
        XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0,
                                     reinterpret_cast<char*>(strip.data()), width, rows, 32, width * 4);
        if (!image) return false;
        // 0xffRRGGBB words in this machine's byte order; Xlib converts for the server.
        image->byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
        XPutImage(display, pixmap, gc, image, 0, 0, 0, top, width, rows);
        image->data = nullptr; // the pixels belong to the strip
        XDestroyImage(image);
    }
    return true;
}

// The picture as the root window's background pixmap, on a connection of its own whose resources
// outlive it (RetainPermanent), so the wallpaper stays after the program ends. The pixmap of the
// previous setter is freed. The picture comes from memory when the caller has it (shown before its
// file is complete, and taken back should the file fail), from the file otherwise.
bool ApplyRootPixmap(const QString& file, Placement placement, const DesktopPicture* inMemory) {
    QImage owned; // the picture read from the file
    std::optional<Rows24> picture;
    if (inMemory && inMemory->Bits && inMemory->Width > 0 && inMemory->Height > 0) {
        picture.emplace(inMemory->Bits, inMemory->Width, inMemory->Height, inMemory->BytesPerLine);
    } else {
        if (inMemory && inMemory->FileWritten) inMemory->FileWritten();
        inMemory = nullptr;
        QImageReader reader(file, "bmp");
        reader.setAutoDetectImageFormat(false);
        owned = reader.read().convertToFormat(QImage::Format_RGB32).convertToFormat(QImage::Format_BGR888);
        if (owned.isNull()) return false;
        picture.emplace(owned);
    }

    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const int depth = DefaultDepth(display, screen);
    const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    if (depth != 24 && depth != 32) {
        XCloseDisplay(display);
        return false;
    }

    RootPicture shown;
    shown.Width = width;
    shown.Height = height;
    shown.Tile = placement == Placement::Tile;
    std::vector<QImage> stretched; // the picture stretched to each size of monitor it is not
    for (const QRect& area : MonitorAreas(display, root, width, height)) {
        if (placement != Placement::Stretch || area.size() == QSize(picture->Width, picture->Height)) {
            shown.Monitors.push_back({area, *picture});
            continue;
        }
        const auto same = std::find_if(stretched.begin(), stretched.end(),
                                       [&](const QImage& image) { return image.size() == area.size(); });
        if (same == stretched.end()) {
            const QImage source(picture->Bits, picture->Width, picture->Height, picture->BytesPerLine,
                                QImage::Format_BGR888);
            stretched.push_back(source.convertToFormat(QImage::Format_RGB32)
                                    .scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                    .convertToFormat(QImage::Format_BGR888));
            shown.Monitors.push_back({area, Rows24(stretched.back())});
        } else {
            shown.Monitors.push_back({area, Rows24(*same)});
        }
    }

    Visual* visual = DefaultVisual(display, screen);
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    const bool drawn = PutThroughSharedMemory(display, visual, depth, pixmap, gc, shown) ||
                       PutThroughConnection(display, visual, depth, pixmap, gc, shown);
    XFreeGC(display, gc);
    if (!drawn) {
        XFreePixmap(display, pixmap);
        XCloseDisplay(display);
        return false;
    }

    const Atom rootId = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom setRootId = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    // The previous wallpaper's pixmap, retained by its setter's closed connection.
    Pixmap previous = ReadPixmapProperty(display, root, setRootId);
    if (previous != ReadPixmapProperty(display, root, rootId)) previous = None;
    auto show = [&](Pixmap shown) {
        XChangeProperty(display, root, rootId, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&shown), 1);
        XChangeProperty(display, root, setRootId, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&shown), 1);
        XSetWindowBackgroundPixmap(display, root, shown);
        XClearWindow(display, root);
        XSync(display, False);
    };
    show(pixmap);

    // The desktop shows the picture from memory while its file is finished. When the file cannot be
    // written it is taken back: the desktop shows again what it showed before, which is what the file
    // still holds.
    if (inMemory && inMemory->FileWritten && !inMemory->FileWritten()) {
        if (previous != None) {
            show(previous);
            XFreePixmap(display, pixmap);
            XCloseDisplay(display);
            return false;
        }
        XDeleteProperty(display, root, rootId);
        XDeleteProperty(display, root, setRootId);
        XSetWindowBackground(display, root, BlackPixel(display, screen));
        XClearWindow(display, root);
        XFreePixmap(display, pixmap);
        XCloseDisplay(display);
        return ApplyRootPixmap(file, placement, nullptr);
    }

    // The previous pixmap is no longer shown: free it with the resources of its setter.
    if (previous != None) {
        auto* oldHandler = XSetErrorHandler(IgnoreXErrors);
        XKillClient(display, previous);
        XSync(display, False);
        XSetErrorHandler(oldHandler);
    }
    XSetCloseDownMode(display, RetainPermanent);
    XCloseDisplay(display);
    return true;
}

} // namespace

std::string DesktopValuesFile() {
    return (ConfigHome() + QStringLiteral("/KelboWallpaper/desktop.ini")).toStdString();
}

void WriteDesktopValues(const DesktopValues& values) {
    const QString file = QString::fromStdString(DesktopValuesFile());
    QByteArray content = QByteArray(kSection) + '\n';
    DesktopValues copy = values;
    for (int i = 0; i < 5; ++i) {
        const std::string& value = *Field(copy, i);
        // One value per line: a line break inside a value would split it on reading.
        if (value.find_first_of("\r\n") != std::string::npos)
            throw std::runtime_error("Desktop value " + std::string(kKeys[i]) + " holds a line break");
        content += QByteArray(kKeys[i]) + '=' + QByteArray::fromStdString(value) + '\n';
    }
    // Every change names the same file, mostly with the same style: values already stored as they are
    // need not be written (and flushed to disk) again.
    QFile stored(file);
    if (stored.open(QIODevice::ReadOnly) && stored.size() == content.size() && stored.readAll() == content)
        return;
    stored.close();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw std::runtime_error("Cannot create the folder of " + file.toStdString());
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit())
        throw std::runtime_error("Cannot write " + file.toStdString() + ": " +
                                 out.errorString().toStdString());
}

DesktopValues ReadDesktopValues() {
    DesktopValues values;
    QFile in(QString::fromStdString(DesktopValuesFile()));
    if (!in.open(QIODevice::ReadOnly)) return values;
    bool inSection = false;
    for (const QByteArray& raw : in.readAll().split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        if (line.startsWith('[')) {
            inSection = line == kSection;
            continue;
        }
        const int equals = line.indexOf('=');
        if (!inSection || equals < 0) continue;
        const QByteArray key = line.left(equals);
        for (int i = 0; i < 5; ++i)
            if (key == kKeys[i]) *Field(values, i) = line.mid(equals + 1).toStdString();
    }
    return values;
}

bool ApplyStoredDesktopWallpaper(const DesktopPicture* picture) {
    struct Pending {
        explicit Pending(const DesktopPicture* picture) { pendingPicture = picture; }
        ~Pending() { pendingPicture = nullptr; }
    } pending(picture);
    const DesktopValues values = ReadDesktopValues();
    if (values.Wallpaper.empty()) return false;
    const QString file = QString::fromStdString(values.Wallpaper);
    const Placement placement = PlacementOf(values);
    const QString desktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toUpper();
    const QStringList names = desktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    auto named = [&](const char* name) { return names.contains(QLatin1String(name)); };
    // These desktops draw a window of their own over the root window: they get the picture through
    // their own settings and the root pixmap as well, for the programs that read it.
    const auto alsoRoot = [&](bool applied) {
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) ApplyRootPixmap(file, placement, picture);
        return applied;
    };
    if (named("MATE")) return alsoRoot(ApplyMate(file, placement));
    if (named("X-CINNAMON") || named("CINNAMON")) return alsoRoot(ApplyCinnamon(file, placement));
    if (named("LXQT")) return alsoRoot(ApplyPcmanfm(QStringLiteral("pcmanfm-qt"), file, placement));
    if (named("LXDE")) return alsoRoot(ApplyPcmanfm(QStringLiteral("pcmanfm"), file, placement));
    if (named("BUDGIE")) return alsoRoot(ApplyGnome(file, placement));
    if (named("GNOME") || named("UNITY")) return ApplyGnome(file, placement);
    if (named("KDE")) return ApplyKde(file, placement);
    if (named("XFCE")) return ApplyXfce(file, placement);
    // Any other X11 session; a Wayland session without one of the desktops above cannot be reached.
    if (qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    return ApplyRootPixmap(file, placement, picture);
}

} // namespace platform
