// The least a Qt program does to put an icon in the notification area: the reference for how long
// the wallpaper program takes from its start to its tray icon (tray_start_bench).
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QPixmap pixmap(32, 32);
    pixmap.fill(QColor(92, 164, 230));
    QSystemTrayIcon tray{QIcon(pixmap)};
    tray.setToolTip(QStringLiteral("Minimal tray program"));
    tray.show();
    return app.exec();
}
