// Linux desktop wallpaper. The values live in $XDG_CONFIG_HOME/KelboWallpaper/desktop.ini, in the
// section the Windows registry key is named after. Applying picks the running desktop from
// XDG_CURRENT_DESKTOP: GNOME, KDE Plasma, XFCE, MATE, Cinnamon, LXQt, LXDE and Budgie get the file
// through their own settings (the last five also get the root-window pixmap); any other X11 session
// (a bare X server, a plain window manager) gets a root-window pixmap, as xsetroot-style tools do. External
// tools are always run with argument lists, never through a shell.
#include "platform/Desktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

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

bool Run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr) {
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

// The picture as the root window's background pixmap, on a connection of its own whose resources
// outlive it (RetainPermanent), so the wallpaper stays after the program ends. The pixmap of the
// previous setter is freed.
bool ApplyRootPixmap(const QString& file, Placement placement) {
    QImageReader reader(file, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read().convertToFormat(QImage::Format_RGB32);
    if (picture.isNull()) return false;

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

    QImage canvas(width, height, QImage::Format_RGB32);
    if (placement == Placement::Stretch) {
        canvas = picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        if (placement == Placement::Tile) {
            for (int y = 0; y < height; y += picture.height())
                for (int x = 0; x < width; x += picture.width()) painter.drawImage(x, y, picture);
        } else {
            painter.drawImage((width - picture.width()) / 2, (height - picture.height()) / 2, picture);
        }
    }

    Visual* visual = DefaultVisual(display, screen);
    XImage* image = XCreateImage(display, visual, depth, ZPixmap, 0, reinterpret_cast<char*>(canvas.bits()),
                                 width, height, 32, static_cast<int>(canvas.bytesPerLine()));
    if (!image) {
        XCloseDisplay(display);
        return false;
    }
    // QImage's 0xffRRGGBB words, in this machine's byte order; Xlib converts for the server.
    image->byte_order = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? LSBFirst : MSBFirst;
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, depth);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, width, height);
    XFreeGC(display, gc);
    image->data = nullptr; // the pixels belong to the QImage
    XDestroyImage(image);

    const Atom rootId = XInternAtom(display, "_XROOTPMAP_ID", False);
    const Atom setRootId = XInternAtom(display, "ESETROOT_PMAP_ID", False);
    // The previous wallpaper's pixmap was retained by its setter's closed connection: free it.
    const Pixmap previous = ReadPixmapProperty(display, root, setRootId);
    if (previous != None && previous == ReadPixmapProperty(display, root, rootId)) {
        XSync(display, False);
        auto* oldHandler = XSetErrorHandler(IgnoreXErrors);
        XKillClient(display, previous);
        XSync(display, False);
        XSetErrorHandler(oldHandler);
    }
    XChangeProperty(display, root, rootId, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XChangeProperty(display, root, setRootId, XA_PIXMAP, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pixmap), 1);
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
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

bool ApplyStoredDesktopWallpaper() {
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
        if (!qEnvironmentVariableIsEmpty("DISPLAY")) ApplyRootPixmap(file, placement);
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
    return ApplyRootPixmap(file, placement);
}

} // namespace platform
